// Shared main of every test executable: a fresh temporary home, then the Qt application object
// (a QApplication for GUI and desktop tests, else a QCoreApplication), then GoogleTest.
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#ifdef QUELP_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv) {
    TestEnv::prepare();
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
