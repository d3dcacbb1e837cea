// What the configurator's model wrote to the message pane in the tests.
#pragma once

#include <string>

struct ModelPane {
    std::string text;     // app_print
    std::string verbose;  // app_print_verbose
};
ModelPane& model_pane();
