// The splash window (frmSplash): the maker's logo, name and version, standing for a
// few seconds while nothing else happens. Its timer Timer1 starts when it shows.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace app {

class Splash : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultDurationMs = 3000;

    explicit Splash(QWidget* parent = nullptr);

    QTimer* timer() const { return timer_; }

signals:
    // Timer1 has run out: the splash has stood long enough.
    void timeUp();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showLogo();

    QLabel* image_ = nullptr;
    QTimer* timer_ = nullptr;
    bool started_ = false;
};

} // namespace app
