// Runs the platform tests inside a TApplication on Qt's offscreen platform (no X server).

#include "platform/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    snipcase::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
