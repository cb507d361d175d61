// The store step every window runs: each kind of store failure told in the caller's
// words and icon, the action told it failed; anything else passes through.
#include <QWidget>

#include <stdexcept>

#include <gtest/gtest.h>

#include "store/error.h"
#include "ui/messages.h"
#include "ui/storestep.h"

namespace {

using ui::MessageIcon;
using ui::ShownMessage;

// Captures messages for the length of a scope, so capturing also ends when a test returns early.
// The constructor drops whatever was captured before, so that a test compares only its own
// messages.
struct Capture {
    Capture() {
        ui::captureMessages(true);
        ui::takeCapturedMessages();
    }
    ~Capture() { ui::captureMessages(false); }
};

// The words of the run sheet, the query, a tuner window and the restore of a back-up.
const ui::StoreFailureTexts kSheet{
    QStringLiteral("The run database could not be read or written.\n%1"), QStringLiteral("%1")};
// Without a %1 the store's own words are left out. No second text is given either, so a damaged
// database is told in this same sentence.
const ui::StoreFailureTexts kQuery{QStringLiteral("The run database could not be read.")};
// The default texts show the store's words alone, for damage as for the other failures.
const ui::StoreFailureTexts kTuner{};
const ui::StoreFailureTexts kRestore{
    QStringLiteral("%1\nThe back-up was not restored; nothing was changed.")};

TEST(StoreStep, EachFailureIsToldInTheCallersWords) {
    QWidget window;
    Capture capture;
    const QString what = QStringLiteral("disk full");
    const QString busy = QStringLiteral("busy");
    const QString damaged = QStringLiteral("damaged");
    struct Case {
        const char* label;
        ui::StoreFailureTexts texts;
        std::function<void()> fail;
        QString shown;
    };
    const auto error = [] { throw store::Error("disk full"); };
    const auto busyError = [] { throw store::BusyError("busy"); };
    const auto damagedError = [] { throw store::DamagedError("damaged"); };
    // The first text serves plain and busy errors, the second damage if it is set. With kSheet
    // "busy" is put after the sentence about reading or writing, while "damaged" goes through the
    // bare %1 and stands alone.
    const Case cases[] = {
        {"sheet error", kSheet, error,
         QStringLiteral("The run database could not be read or written.\ndisk full")},
        {"sheet busy", kSheet, busyError,
         QStringLiteral("The run database could not be read or written.\nbusy")},
        {"sheet damaged", kSheet, damagedError, damaged},
        {"query error", kQuery, error, QStringLiteral("The run database could not be read.")},
        {"query damaged", kQuery, damagedError,
         QStringLiteral("The run database could not be read.")},
        {"tuner error", kTuner, error, what},
        {"tuner busy", kTuner, busyError, busy},
        {"tuner damaged", kTuner, damagedError, damaged},
        {"restore error", kRestore, error,
         QStringLiteral("disk full\nThe back-up was not restored; nothing was changed.")},
        {"restore busy", kRestore, busyError,
         QStringLiteral("busy\nThe back-up was not restored; nothing was changed.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(ui::runStoreStep(&window, c.fail, c.texts));
        // Exactly one message per failure. Taking it empties the record, so the next case starts
        // from nothing.
        EXPECT_EQ(ui::takeCapturedMessages(),
                  (QList<ShownMessage>{{c.shown, MessageIcon::Warning}}));
    }
    // The members are set by position: the general text, no separate text for damage, then the
    // icon. The cases above leave the icon out and get Warning.
    ui::StoreFailureTexts plain{QStringLiteral("%1"), std::nullopt, MessageIcon::Plain};
    EXPECT_FALSE(ui::runStoreStep(&window, error, plain));
    EXPECT_EQ(ui::takeCapturedMessages(), (QList<ShownMessage>{{what, MessageIcon::Plain}}));
}

TEST(StoreStep, AStepThatRunsThroughSaysNothing) {
    QWidget window;
    Capture capture;
    // Counts the calls, so a step that was skipped or run twice would show.
    int ran = 0;
    EXPECT_TRUE(ui::runStoreStep(
        &window, [&] { ++ran; }, kSheet));
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
    // Not a store failure: a fault of the program, not the racer's to read.
    EXPECT_THROW(ui::runStoreStep(
                     &window, [] { throw std::logic_error("bug"); }, kSheet),
                 std::logic_error);
    // The exception reaches the caller without a message being shown on the way.
    EXPECT_TRUE(ui::takeCapturedMessages().isEmpty());
}

} // namespace
