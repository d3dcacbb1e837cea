// Fuzz target: any bytes as a program file with an attached document. The
// reader opens it, reads every record it can, looks up groups and searches
// the topics; records and texts must stay inside their buffers.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "viewer/doc_reader.h"

namespace {

// One scratch file for the whole run, rewritten for every input and
// removed when the run ends.
struct ScratchFile {
    std::string path;
    ScratchFile() {
        char name[] = "/tmp/fuzz_doc_reader_XXXXXX";
        int fd = mkstemp(name);
        if (fd < 0) std::abort();
        close(fd);
        path = name;
    }
    ~ScratchFile() { unlink(path.c_str()); }
};

const std::string& scratch_path() {
    static const ScratchFile file;
    return file.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(scratch_path().c_str(), "wb");
    if (!f) std::abort();
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);

    if (!view_open_data(scratch_path().c_str())) return 0;  // the no-data banner goes to standard output
    if (std::strlen(view_doc_header.title) >= sizeof view_doc_header.title) std::abort();

    TopicRecord r{};
    const int32_t limit = view_topic_count < 64 ? view_topic_count : 64;
    for (int32_t i = 0; i < limit; ++i) {
        if (!view_read_topic(i, &r)) break;
        if (std::strlen(r.title) >= sizeof r.title) std::abort();
        char* text = view_load_text(&r);
        if (text && std::strlen(text) > r.text_length) std::abort();
        std::free(text);
    }
    std::free(view_find_topic(r.group, &r));
    for (int i = 0; i < 3; ++i) view_search_topics("e", &r, static_cast<int16_t>(i == 0));
    view_close_data();
    return 0;
}
