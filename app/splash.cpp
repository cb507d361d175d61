#include "app/splash.h"

#include "ui/artwork.h"
#include "ui/help.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace app {

namespace {

// Sizes are in logical pixels. The chequered strip is 2 * 12 = 24 high, and both the painting and
// the bottom margin of the content use that figure, so change them through these constants.
constexpr int kWidth = 600;
constexpr int kHeight = 310;
constexpr int kChequerRows = 2;
constexpr int kChequerSize = 12;

const QColor kInk(0xf4, 0xf6, 0xfa);
const QColor kSoftInk(0xb8, 0xc4, 0xd8);
const QColor kAmber(0xff, 0xb5, 0x1f);

// The frame paints the background: a dark gradient with a fine light border, an
// amber rule and a chequered strip along the foot.
class MainFrame : public QFrame {
public:
    using QFrame::QFrame;

protected:
    // Later drawing covers earlier drawing, so the order matters: gradient, strip, amber rule,
    // then the border, which stays visible over the strip's outer squares.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Moved in by half a pixel so that the 1-pixel border is centred on whole pixels and stays
        // inside the widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QLinearGradient bg(r.topLeft(), r.bottomRight());
        bg.setColorAt(0.0, QColor(0x2a, 0x3a, 0x56));
        bg.setColorAt(1.0, QColor(0x0c, 0x12, 0x20));
        p.fillRect(rect(), bg);

        // With a height of 310 the strip starts at 286 and the amber rule fills 282 to 285,
        // directly above it.
        const int stripTop = height() - kChequerRows * kChequerSize;
        for (int row = 0; row < kChequerRows; ++row) {
            // Runs until a square would start past the right edge, so the strip has no gap at any
            // width; at 600 it draws columns 0 to 49.
            for (int col = 0; col * kChequerSize < width(); ++col) {
                // An odd sum of row and column is dark and an even one light, which shifts the
                // second row by one square.
                const QColor c = (row + col) % 2 ? QColor(0x0a, 0x0f, 0x1a) : kInk;
                p.fillRect(col * kChequerSize, stripTop + row * kChequerSize, kChequerSize,
                           kChequerSize, c);
            }
        }
        p.fillRect(0, stripTop - 4, width(), 4, kAmber);

        p.setPen(QPen(QColor(0x4a, 0x5c, 0x7c), 1));
        p.drawRect(r);
    }
};

// The size is a qreal because one caller asks for 15.75 points. The colour goes into WindowText,
// the palette role a label draws its text with.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, qreal points,
                  bool italic, const QColor& colour) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setPointSizeF(points);
    f.setBold(true);
    f.setItalic(italic);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, colour);
    label->setPalette(pal);
    return label;
}

} // namespace

Splash::Splash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Dravlin Database"));
    // Never shown (a splash has no title bar and no taskbar entry), but handed to the
    // desktop: one size, as the run sheet's, rather than the logo at every size drawn.
    setWindowIcon(QIcon(ui::logo(QSize(64, 64))));
    // Not a primary window: its closing must not end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    ui::setHelpTopic(this, QStringLiteral("index"));
    setFixedSize(kWidth, kHeight);

    auto* frame = new MainFrame(this);
    frame->setObjectName(QStringLiteral("fraMainFrame"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    auto* image = new QLabel(frame);
    image->setObjectName(QStringLiteral("Image1"));
    image->setFrameShape(QFrame::Box);
    image->setLineWidth(1);
    image->setScaledContents(true);
    image->setFixedSize(170, 170);
    image_ = image;
    showLogo();
    // The logo's rounded corners sit on a dark ground inside the border.
    QPalette ip = image->palette();
    ip.setColor(QPalette::WindowText, QColor(0x5a, 0x6c, 0x8e));
    ip.setColor(QPalette::Window, QColor(0x0e, 0x15, 0x24));
    image->setPalette(ip);
    image->setAutoFillBackground(true);

    auto* company = makeLabel(frame, QStringLiteral("lblCompanyProduct"),
                              QStringLiteral("Brenholm Racing Ltd"), 15.75, false, kSoftInk);
    auto* product = makeLabel(frame, QStringLiteral("lblProductName"),
                              QStringLiteral("Dravlin Database"), 24, true, kInk);
    product->setAlignment(Qt::AlignCenter);
    product->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* version = makeLabel(frame, QStringLiteral("lblVersion"), QStringLiteral("Version 2.0"),
                              12, false, kAmber);
    version->setAlignment(Qt::AlignCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(6);
    text->addStretch(2);
    text->addWidget(company, 0, Qt::AlignHCenter);
    text->addSpacing(18);
    text->addWidget(product, 0, Qt::AlignHCenter);
    text->addWidget(version, 0, Qt::AlignHCenter);
    text->addStretch(3);

    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(34, 30, 34, 30 + kChequerRows * kChequerSize);
    row->setSpacing(30);
    row->addWidget(image, 0, Qt::AlignVCenter);
    row->addLayout(text, 1);

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setSingleShot(true);
    timer_->setInterval(kDefaultDurationMs);
    connect(timer_, &QTimer::timeout, this, &Splash::timeUp);

    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// The logo stretched over the picture's box as the label would stretch the largest
// drawing, but read at the box's size: the label then has nothing left to stretch, and
// the start reads a picture of the box's size instead of the largest one.
void Splash::showLogo() {
    const qreal dpr = image_->devicePixelRatioF();
    if (!image_->pixmap().isNull() && qFuzzyCompare(image_->pixmap().devicePixelRatio(), dpr))
        return;
    QPixmap pm = ui::stretchedLogo(image_->contentsRect().size() * dpr);
    pm.setDevicePixelRatio(dpr);
    image_->setPixmap(pm);
}

void Splash::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    showLogo(); // on the screen it opened on
    if (!started_) {
        started_ = true;
        timer_->start();
    }
}

} // namespace app
