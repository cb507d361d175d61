// Tuner tests run the real windows headless.
#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Offscreen always; a test may give the offscreen screens a configuration of its own,
    // and one run on a real X server (DRAVLIN_REAL_X) keeps its xcb.
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    const bool realX =
        platform == QLatin1String("xcb") && qEnvironmentVariableIsSet("DRAVLIN_REAL_X");
    if (!platform.startsWith(QLatin1String("offscreen")) && !realX)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
