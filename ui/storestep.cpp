/*
 * Runs a store step and turns a store exception into a message box and a false result. Other
 * exceptions pass on to the caller.
 */
#include "ui/storestep.h"

#include "store/error.h"

namespace ui {

namespace {
QString told(const QString& text, const char* what) {
    // A text without %1 is shown as it is (arg would warn about the missing marker).
    return text.contains(QLatin1String("%1")) ? text.arg(QString::fromStdString(what)) : text;
}
} // namespace

QString diskFaultWords(const store::Error& e) {
    switch (e.disk()) {
    case store::DiskFault::Full:
        return QStringLiteral("the disk is full");
    case store::DiskFault::Failed:
        return QStringLiteral("the disk reported an error");
    case store::DiskFault::None:
        break;
    }
    // Empty when the disk is not to blame, so a caller can test for that.
    return {};
}

bool runStoreStep(QWidget* parent, const std::function<void()>& step,
                  const StoreFailureTexts& texts) {
    try {
        step();
        return true;
    } catch (const store::DamagedError& e) {
        // Damage is caught ahead of the general error, since the first matching handler wins;
        // without a text of its own it uses the failure text.
        showMessage(parent, told(texts.damaged.value_or(texts.failure), e.what()), texts.icon);
    } catch (const store::Error& e) {
        showMessage(parent, told(texts.failure, e.what()), texts.icon);
    }
    return false;
}

} // namespace ui
