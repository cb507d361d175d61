// "From Log...": the weather meter's log opened beside the pressure boxes, and the
// reading the racer takes put into the boxes of the log's units as if typed there.
#include <QGridLayout>
#include <QPushButton>

#include "sheet/runfields.h"
#include "sheet/runsheet.h"
#include "sheet/weatherlogwindow.h"

namespace sheet {

void RunSheet::openWeatherLog() {
    // The reading of the moment of the pass: now, or this time of day on the run's own
    // date when the run is not today's.
    const QDateTime now = clock_.now();
    const QDate runDate = shownDate();
    const QDateTime target =
        runDate.isValid() && runDate != now.date() ? QDateTime(runDate, now.time()) : now;
    WeatherLogWindow window(target, this);
    if (window.exec() != QDialog::Accepted || !window.choice())
        return;
    const EntryChange change = form_.takeReading(*window.choice());
    if (!change.note.isEmpty())
        showRangeNote(change.note.toStdString());
}

} // namespace sheet
