// Reading button descriptors: which fields are set, defaults applied when a
// descriptor has fields, and runs of commas.
#include <gtest/gtest.h>

#include <string>

#include "winctl/bmb.h"

namespace {

struct ParseCase {
    const char* descriptor;
    uint16_t flags;
    const char* label;
    int8_t font_height;
    uint16_t bitmap_id;
    uint16_t disabled_bitmap_id;
    uint16_t tooltip_id;
    const char* face;
    int16_t text_x;
    int16_t bitmap_y;
};

class ButtonDescriptor : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ButtonDescriptor, SetsTheFieldsPresent) {
    const ParseCase& c = GetParam();
    BitmapButtonState state{};
    bmb_parse_descriptor_text(c.descriptor, &state);
    EXPECT_EQ(state.flags, c.flags);
    EXPECT_STREQ(state.label, c.label);
    EXPECT_EQ(state.font_height, c.font_height);
    EXPECT_EQ(state.bitmap_id, c.bitmap_id);
    EXPECT_EQ(state.disabled_bitmap_id, c.disabled_bitmap_id);
    EXPECT_EQ(state.tooltip_id, c.tooltip_id);
    EXPECT_STREQ(state.face, c.face);
    EXPECT_EQ(state.text_x, c.text_x);
    EXPECT_EQ(state.bitmap_y, c.bitmap_y);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonDescriptor,
    ::testing::Values(
        // An empty descriptor changes nothing: no centring, the button font.
        ParseCase{"", 0, "", 0, 0, 0, 0, "", 0, 0},
        // A label alone: the defaults of a descriptor with fields.
        ParseCase{"Make", 0x000C, "Make", 12, 0, 0, 0, "", 0, 0},
        // The tool buttons' descriptor: the face field is "0", which is a face.
        ParseCase{"Create or update mailbox,2272,0,0,301,1301,0,0,-,0,0", 0x08E0, "Create or update mailbox", 12, 301,
                  1301, 0, "0", 0, 0},
        ParseCase{"-,5312,0,0,1500,0", 0x14C0, "", 12, 1500, 0, 0, "", 0, 0},
        // A run of commas is one separator: "7" is the flags, not the text x.
        ParseCase{"A,,,7,3", 7, "A", 12, 0, 0, 0, "", 3, 0},
        ParseCase{"B,4,-5,6,10,11,12,-13,500,Arial,-14,1", 4, "B", -14, 10, 11, 500, "Arial", -5, -13},
        // Fields that are no numbers read as 0; a face "-" keeps none.
        ParseCase{"C,x9,1,2,3,4,5,6,7,-,0", 0, "C", 12, 3, 4, 7, "", 1, 6},
        // The label keeps 79 characters.
        ParseCase{"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234", 0x000C,
                  "0123456789012345678901234567890123456789012345678901234567890123456789012345678", 12, 0, 0, 0, "",
                  0, 0}));

TEST(ButtonDescriptorState, AbsentFieldsKeepTheirValues) {
    BitmapButtonState state{};
    bmb_parse_descriptor_text("Old,1,2,3,301,1301,4,5,500,Face,20,1", &state);
    bmb_parse_descriptor_text("-,2", &state);
    EXPECT_STREQ(state.label, "Old") << "a label '-' keeps the label";
    EXPECT_EQ(state.flags, 2);
    EXPECT_EQ(state.bitmap_id, 301);
    EXPECT_EQ(state.text_x, 2);
    EXPECT_EQ(state.tooltip_id, 0) << "reset for every descriptor with fields";
    EXPECT_EQ(state.font_height, 12);
    EXPECT_STREQ(state.face, "");
}

}  // namespace
