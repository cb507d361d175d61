#include "ui/artwork.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>

#include <algorithm>
#include <cstring>
#include <span>

#include "ui/artworkdrawn.h"
#include "ui/artworksvg.h"

namespace ui {

namespace {

// The smallest size drawn that is at least px, else the largest.
int drawnSize(std::span<const int> sizes, int px) {
    for (int s : sizes)
        if (s >= px)
            return s;
    return sizes.back();
}

const artwork::drawn::File* drawnFile(const QString& name) {
    const QByteArray key = name.toUtf8();
    const auto* begin = artwork::drawn::kFiles;
    const auto* end = begin + artwork::drawn::kFileCount;
    const auto* it =
        std::lower_bound(begin, end, key, [](const artwork::drawn::File& f, const QByteArray& k) {
            return std::strcmp(f.name, k.constData()) < 0;
        });
    return it != end && key == it->name ? it : nullptr;
}

// A drawn picture over the program's own bytes: nothing is decoded or copied until
// it is shown.
QImage drawnImage(const QString& file, int px) {
    const artwork::drawn::File* f = drawnFile(file);
    if (!f)
        return {};
    return artwork::pictureOver(artwork::drawn::kPixels + f->offset, qsizetype(f->size), px);
}

// A drawn picture at exactly the pixel size asked for: the file of that size, or the
// next larger one scaled down smoothly. Kept for the whole program where `keep`: each
// window and menu entry holds an icon of its own, showing the same picture.
QPixmap drawn(const QString& file, int drawnPx, const QSize& size, bool keep = true) {
    const QString key =
        QStringLiteral("dravlin-artwork:%1:%2x%3").arg(file).arg(size.width()).arg(size.height());
    QPixmap pm;
    if (QPixmapCache::find(key, &pm))
        return pm;
    pm = QPixmap::fromImage(drawnImage(file, drawnPx));
    if (!pm.isNull() && size != QSize(drawnPx, drawnPx))
        pm = pm.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!pm.isNull() && keep)
        QPixmapCache::insert(key, pm);
    return pm;
}

// Hands a view the file drawn for the size and mode it asks for, read the first time it
// is asked: a toolbar shows one size of each key, so the others are never read.
class ArtworkEngine : public QIconEngine {
public:
    explicit ArtworkEngine(QString key) : key_(std::move(key)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        (void)state;
        if (size.isEmpty())
            return {};
        const bool logo = key_.isEmpty();
        const std::span<const int> sizes = logo ? std::span<const int>(artwork::kLogoSizes)
                                                : std::span<const int>(artwork::kIconSizes);
        const int px = drawnSize(sizes, qMax(size.width(), size.height()));
        const bool disabled = !logo && mode == QIcon::Disabled;
        const QString cacheKey =
            QStringLiteral("%1x%2%3").arg(size.width()).arg(size.height()).arg(disabled);
        auto it = cache_.constFind(cacheKey);
        if (it != cache_.constEnd())
            return *it;
        // A window's logo is handed to the desktop at every size drawn, which keeps its
        // own copies: made afresh from the program's bytes each time, and kept by none.
        if (logo)
            return drawn(artwork::logoFile(px), px, size, false);
        QPixmap pm = drawn(artwork::iconFile(key_, px, disabled), px, size);
        cache_.insert(cacheKey, pm);
        return pm;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        painter->drawPixmap(rect, pm);
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        (void)mode;
        (void)state;
        return size;
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        (void)mode;
        (void)state;
        QList<QSize> out;
        const std::span<const int> sizes = key_.isEmpty()
                                               ? std::span<const int>(artwork::kLogoSizes)
                                               : std::span<const int>(artwork::kIconSizes);
        for (int s : sizes)
            out << QSize(s, s);
        return out;
    }

    QIconEngine* clone() const override { return new ArtworkEngine(key_); }
    QString key() const override { return QStringLiteral("dravlin-artwork"); }

private:
    QString key_; // empty: the logo
    QHash<QString, QPixmap> cache_;
};

} // namespace

QPixmap logo(const QSize& size) {
    if (size.isEmpty())
        return {};
    const int px = drawnSize(artwork::kLogoSizes, qMax(size.width(), size.height()));
    return drawn(artwork::logoFile(px), px, size);
}

QPixmap stretchedLogo(const QSize& size) {
    if (size.isEmpty())
        return {};
    if (size.width() == size.height())
        for (int px : artwork::kStretchedLogoSizes)
            if (px == size.width())
                // Shown once, by the splash: not kept for the program.
                return QPixmap::fromImage(drawnImage(artwork::stretchedLogoFile(px), px));
    return QPixmap::fromImage(artwork::stretchLogo(
        drawnImage(artwork::logoFile(artwork::kLargestLogo), artwork::kLargestLogo), size));
}

QIcon logoIcon() {
    return QIcon(new ArtworkEngine(QString()));
}

QIcon toolbarIcon(const QString& key) {
    if (!artwork::iconKeys().contains(key))
        return {};
    return QIcon(new ArtworkEngine(key));
}

bool hasDrawnFile(const QString& name) {
    return drawnFile(name) != nullptr;
}

QStringList toolbarIconKeys() {
    return artwork::iconKeys();
}

namespace {

class ArtworkStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override {
        if (icon == SP_ToolBarHorizontalExtensionButton)
            return toolbarIcon(QStringLiteral("more"));
        if (icon == SP_ToolBarVerticalExtensionButton)
            return toolbarIcon(QStringLiteral("more-down"));
        return QProxyStyle::standardIcon(icon, option, widget);
    }
};

} // namespace

void useArtworkStyle() {
    QApplication::setStyle(new ArtworkStyle);
}

} // namespace ui
