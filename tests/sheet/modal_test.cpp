// The fixture's modal-window helper has a bound: a step that finds no window, or a
// window its step leaves open, fails the test instead of waiting for ever or pressing
// a button of some later window.
#include <QDialog>
#include <QTest>

#include <gtest/gtest-spi.h>

#include "fixture.h"

using namespace sheettest;

namespace {

class ModalWaitTest : public SheetTest {
protected:
    void SetUp() override {
        SheetTest::SetUp();
        open({{"Runs", sampleRuns(2)}});
    }
};

TEST_F(ModalWaitTest, AStepWithoutAWindowFailsWithinItsBound) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        bool ran = false;
        onNextModal([&](QWidget*) { ran = true; }, 100);
        QTest::qWait(300);
        // A dialog opened after the bound is not the one the step was meant for.
        QDialog later(sheet_.get());
        QTimer::singleShot(50, &later, &QDialog::reject);
        later.exec();
        EXPECT_FALSE(ran);
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(std::string(failures.GetTestPartResult(0).message()).find("no modal window") !=
                std::string::npos);
}

TEST_F(ModalWaitTest, AWindowLeftOpenByItsStepIsClosedAndFails) {
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        onNextModal([](QWidget*) {}, 100);
        QDialog dialog(sheet_.get());
        dialog.exec(); // returns only because the helper closes it
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(std::string(failures.GetTestPartResult(0).message()).find("still open") !=
                std::string::npos);
}

} // namespace
