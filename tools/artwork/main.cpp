// dravlin-artwork OUTDIR: draws the program's logo and toolbar icons from their SVG
// text (ui/artworksvg.*) into OUTDIR at every size the program uses, the disabled faces
// too, as the pixels the program shows (ui::artwork::pixelsOf); writes artwork.qrc
// naming them for the resource compiler, and dravlin.ico (the Windows program icon),
// logo.svg and logo-<px>.png for packaging.
// Runs on the build machine, while building; the program itself links no SVG renderer.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cstdio>

#include "ui/artworksvg.h"

namespace {

QImage render(const QByteArray& svg, int px) {
    QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&p, QRectF(0, 0, px, px));
    return image;
}

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Written only when the bytes differ, so a rebuild leaves the files' times alone.
bool write(const QString& path, const QByteArray& bytes) {
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return true;
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

void put16(QByteArray& b, int v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
void put32(QByteArray& b, qint64 v) {
    put16(b, int(v & 0xffff));
    put16(b, int((v >> 16) & 0xffff));
}

// An icon file holding PNG images (read by Windows Vista and later).
QByteArray ico(const QList<QByteArray>& pngs, const QList<int>& sizes) {
    QByteArray out;
    put16(out, 0);
    put16(out, 1);
    put16(out, int(pngs.size()));
    qint64 offset = 6 + 16 * pngs.size();
    for (qsizetype i = 0; i < pngs.size(); ++i) {
        const int s = sizes[i] >= 256 ? 0 : sizes[i];
        out.append(char(s));
        out.append(char(s));
        out.append(char(0));
        out.append(char(0));
        put16(out, 1);
        put16(out, 32);
        put32(out, pngs[i].size());
        put32(out, offset);
        offset += pngs[i].size();
    }
    for (const QByteArray& p : pngs)
        out += p;
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dravlin-artwork OUTDIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "dravlin-artwork: cannot make %s\n", argv[1]);
        return 1;
    }
    namespace art = ui::artwork;
    QByteArray qrc =
        "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/dravlin/artwork\">\n";
    bool ok = true;
    auto add = [&](const QString& resource, const QImage& image) {
        const QString name = resource.section(QLatin1Char('/'), -1);
        ok = write(dir + QLatin1Char('/') + name, art::pixelsOf(image)) && ok;
        qrc += "  <file>" + name.toUtf8() + "</file>\n";
    };
    // The pixels as a PNG file holds them: the program showed them read from one.
    auto asRead = [](const QByteArray& pngBytes) { return QImage::fromData(pngBytes, "PNG"); };

    const QByteArray logo = art::logoSvg();
    QList<QByteArray> icoImages;
    QList<int> icoSizes;
    QByteArray largest;
    for (int px : art::kLogoSizes) {
        const QByteArray bytes = png(render(logo, px));
        add(art::logoFile(px), asRead(bytes));
        ok = write(dir + QStringLiteral("/logo-%1.png").arg(px), bytes) && ok;
        if (px == art::kLargestLogo)
            largest = bytes;
        if (px == 16 || px == 20 || px == 24 || px == 32 || px == 48 || px == 64 || px == 256) {
            icoImages << bytes;
            icoSizes << px;
        }
    }
    // The splash's picture stretched here from the largest logo as the program shows it,
    // so the program stretches nothing at the sizes drawn.
    const QImage drawnLargest = asRead(largest);
    for (int px : art::kStretchedLogoSizes)
        add(art::stretchedLogoFile(px), art::stretchLogo(drawnLargest, QSize(px, px)));
    for (const QString& key : art::iconKeys())
        for (int px : art::kIconSizes)
            for (bool disabled : {false, true})
                add(art::iconFile(key, px, disabled),
                    asRead(png(render(art::iconSvg(key, disabled), px))));
    qrc += "</qresource>\n</RCC>\n";

    ok = write(dir + QStringLiteral("/artwork.qrc"), qrc) && ok;
    ok = write(dir + QStringLiteral("/dravlin.ico"), ico(icoImages, icoSizes)) && ok;
    ok = write(dir + QStringLiteral("/logo.svg"),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + logo + "\n") &&
         ok;
    if (!ok) {
        std::fprintf(stderr, "dravlin-artwork: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
