// Baseline selection: the three option buttons, the previous-run copy and the
// run-number lookup.
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "calc/baseline.h"
#include "calc/numbers.h"
#include "sheet/runsheet.h"
#include "store/error.h"
#include "store/recordset.h"
#include "ui/messages.h"

#include <cmath>

namespace sheet {

namespace {
QString copied(const std::optional<std::string>& shown) {
    return QString::fromStdString(calc::copyBaselineText(shown.value_or(std::string())));
}
} // namespace

void RunSheet::recordChoice(int which) {
    const QString own = QStringLiteral("opt%1").arg(which + 1);
    if (baselineOptions_[which]->isChecked()) {
        for (int i = 0; i < 3; ++i)
            setControlText(QStringLiteral("opt%1").arg(i + 1),
                           i == which ? QStringLiteral("1") : QStringLiteral("0"));
    } else {
        setControlText(own, QStringLiteral("0"));
    }
}

void RunSheet::optionDoubleClicked(int which) {
    recordChoice(which);
    switch (which) {
    case 0:
        previousRunBaseline();
        setControlText(QStringLiteral("oldrun"), QString());
        break;
    case 1:
        controls_.value(QStringLiteral("oldrun"))->setFocus(Qt::OtherFocusReason);
        break;
    default:
        if (baselineOptions_[2]->isChecked())
            controls_.value(QStringLiteral("prevhcf"))->setFocus(Qt::OtherFocusReason);
        break;
    }
}

void RunSheet::writeBaseline(const QString& hcf, const QString& quarter, const QString& tsused) {
    setControlText(QStringLiteral("prevhcf"), hcf);
    setControlText(QStringLiteral("prevet"), quarter);
    setControlText(QStringLiteral("prevts"), tsused);
}

// Only a run being added or edited takes a baseline from another run: in VIEW and
// QUERY there is no run to write into, so nothing is copied and no run changes.
void RunSheet::previousRunBaseline() {
    if (mode_ != Mode::Add && mode_ != Mode::Edit)
        return;
    guard([&] {
        flushControls();
        if (mode_ == Mode::Add) {
            // The new run is stored first, with everything typed so far and its flags;
            // it stays the run being entered.
            if (rs_->isNewPending()) {
                rs_->update();
                newRunStored_ = true;
            }
            rs_->moveLast();
        }
        rs_->movePrevious();
        if (rs_->bof()) {
            // No run before this one.
            rs_->moveNext();
            showCurrent();
            writeBaseline(QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
            return;
        }
        const QString hcf = copied(rs_->value("hcf"));
        const QString quarter = copied(rs_->value("quarter"));
        const QString tsused = copied(rs_->value("tsused"));
        rs_->moveNext();
        showCurrent();
        writeBaseline(hcf, quarter, tsused);
    });
}

void RunSheet::runNumberLookup(bool fromEnter) {
    if ((mode_ != Mode::Add && mode_ != Mode::Edit) || inLookup_)
        return;
    inLookup_ = true;
    auto* oldrun = static_cast<QLineEdit*>(controls_.value(QStringLiteral("oldrun")));
    const QString t = oldrun->text();
    const auto c = calc::roundToInt16(calc::readLenient(controlText("run").toStdString()));

    // The whole text must be a run number; anything else matches no run.
    std::optional<int> wanted;
    if (const auto v = calc::readStrict(t.toStdString());
        v && std::floor(*v) == *v && *v >= -32768 && *v <= 32767)
        wanted = static_cast<int>(*v);

    bool found = false;
    try {
        flushControls();
        if (mode_ == Mode::Add && rs_->isNewPending()) {
            rs_->update();
            newRunStored_ = true;
        }
        rs_->reload();
        if (wanted && rs_->findFirstRun(*wanted)) {
            const QString hcf = copied(rs_->value("hcf"));
            const QString quarter = copied(rs_->value("quarter"));
            const QString tsused = copied(rs_->value("tsused"));
            if (c)
                rs_->findFirstRun(*c);
            showCurrent();
            writeBaseline(hcf, quarter, tsused);
            baselineOptions_[1]->setChecked(true);
            if (fromEnter) {
                setControlText(QStringLiteral("opt1"), QStringLiteral("0"));
                setControlText(QStringLiteral("opt2"), QStringLiteral("1"));
                setControlText(QStringLiteral("opt3"), QStringLiteral("0"));
            }
            setControlText(QStringLiteral("oldrun"), t);
            found = true;
        }
    } catch (const store::Error&) {
        found = false;
    }
    if (!found) {
        try {
            if (c)
                rs_->findFirstRun(*c);
            showCurrent();
        } catch (const store::Error&) {
        }
        oldrun->setFocus(Qt::OtherFocusReason);
        setControlText(QStringLiteral("oldrun"), QString());
        ui::showMessage(this, QStringLiteral("You must enter a valid run number."),
                        ui::MessageIcon::Warning);
    }
    inLookup_ = false;
}

} // namespace sheet
