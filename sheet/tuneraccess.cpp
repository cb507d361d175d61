// What the tuner windows need of the run sheet beyond its public state.
#include <QAction>
#include <QMenu>

#include "sheet/fields.h"
#include "sheet/runsheet.h"
#include "store/recordset.h"

namespace sheet {

bool RunSheet::showsRun() const {
    // In QUERY only once a query has found runs to browse.
    return session_.showsRun();
}

void RunSheet::showLastRun() {
    if (session_.mode() == Mode::Add)
        return;
    navigate(Move::Last);
}

std::size_t RunSheet::tunerEntry(const TunerEntry& entry) {
    const auto name = QString::fromLatin1(entry.objectName.data(),
                                          static_cast<qsizetype>(entry.objectName.size()));
    for (std::size_t i = 0; i < tunerEntries_.size(); ++i)
        if (tunerEntries_[i]->objectName() == name)
            return i;
    auto* e = new QAction(
        QString::fromLatin1(entry.text.data(), static_cast<qsizetype>(entry.text.size())),
        fileMenu_);
    e->setObjectName(name);
    // After the other tuner entries, before whatever the menu has below them.
    QAction* before = exitSeparator_;
    const auto acts = fileMenu_->actions();
    if (!tunerEntries_.empty()) {
        const auto after = acts.indexOf(tunerEntries_.back());
        if (after >= 0 && after + 1 < acts.size())
            before = acts.at(after + 1);
    }
    fileMenu_->insertAction(before, e);
    // The menus' mode rule: tuner entries are usable in VIEW only.
    e->setEnabled(session_.mode() == Mode::View);
    const std::size_t i = tunerEntries_.size();
    connect(e, &QAction::triggered, this, [this, i] { emit tunerRequested(i); });
    tunerEntries_.push_back(e);
    return i;
}

} // namespace sheet
