// Runs a step on the record store and, when the store fails, tells the racer in a
// message box instead of letting the failure end the action half done. Each window
// says it in its own words: %1 in a text stands for the store's own message.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

#include "ui/messages.h"

class QWidget;

namespace store {
class Error;
}

namespace ui {

struct StoreFailureTexts {
    // `failure` for any store::Error (a busy file too); `damaged` for a damaged run
    // database, when it is told otherwise.
    StoreFailureTexts(QString failure = QStringLiteral("%1"),
                      std::optional<QString> damaged = std::nullopt,
                      MessageIcon icon = MessageIcon::Warning)
        : failure(std::move(failure)), damaged(std::move(damaged)), icon(icon) {}

    QString failure;
    std::optional<QString> damaged;
    MessageIcon icon;
};

// The disk's fault under a store failure in the racer's words ("the disk is full",
// "the disk reported an error"); empty when the disk reported none.
QString diskFaultWords(const store::Error& e);

// True when `step` ran through; false when the store failed and the racer was told.
// Anything else than a store failure passes through untouched.
bool runStoreStep(QWidget* parent, const std::function<void()>& step,
                  const StoreFailureTexts& texts = {});

} // namespace ui
