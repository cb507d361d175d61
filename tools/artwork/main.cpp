// dravlin-artwork OUTDIR: draws the program's logo and toolbar icons from their SVG
// text (ui/artworksvg.*) into OUTDIR at every size the program uses, the disabled faces
// too, as the pixels the program shows (ui::artwork::pixelsOf), into artworkdrawn.cpp
// (ui/artworkdrawn.h) for the program to carry; and dravlin.ico (the Windows program
// icon), logo.svg and logo-<px>.png for packaging.
// Runs on the build machine, while building; the program itself links no SVG renderer.
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdio>
#include <vector>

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

// A drawn picture, and where in the block it lies: those a window shows together (one
// size, its disabled faces beside) are read from neighbouring pages.
struct Drawn {
    QByteArray name;
    int group;
    QByteArray pixels;
};

QByteArray drawnSource(std::vector<Drawn> files) {
    std::stable_sort(files.begin(), files.end(),
                     [](const Drawn& a, const Drawn& b) { return a.group < b.group; });
    QByteArray pixels;
    QList<QPair<QByteArray, QPair<qsizetype, qsizetype>>> index;
    for (const Drawn& f : files) {
        index.append({f.name, {pixels.size(), f.pixels.size()}});
        pixels += f.pixels; // every size a multiple of four: each picture stays aligned
    }
    std::sort(index.begin(), index.end());
    QByteArray out = "// Made while building by dravlin-artwork (tools/artwork): do not edit.\n"
                     "#include \"ui/artworkdrawn.h\"\n\n"
                     "namespace ui::artwork::drawn {\n\n"
                     "const File kFiles[] = {\n";
    for (const auto& [name, at] : index)
        out += "    {\"" + name + "\", " + QByteArray::number(at.first) + ", " +
               QByteArray::number(at.second) + "},\n";
    out += "};\nconst std::size_t kFileCount = " + QByteArray::number(index.size()) + ";\n\n// " +
           QByteArray::number(pixels.size()) +
           " bytes.\nalignas(16) const unsigned char kPixels[] =\n";
    static const char hex[] = "0123456789abcdef";
    for (qsizetype i = 0; i < pixels.size(); i += 64) {
        out += "    \"";
        for (qsizetype j = i; j < std::min(pixels.size(), i + 64); ++j) {
            const auto b = static_cast<unsigned char>(pixels[j]);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
        out += "\"\n";
    }
    out += "    ;\n\n} // namespace ui::artwork::drawn\n";
    return out;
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
    bool ok = true;
    std::vector<Drawn> drawn;
    auto add = [&](const QString& name, int group, const QImage& image) {
        drawn.push_back({name.toUtf8(), group, art::pixelsOf(image)});
    };
    // The pixels as a PNG file holds them: the program showed them read from one.
    auto asRead = [](const QByteArray& pngBytes) { return QImage::fromData(pngBytes, "PNG"); };

    const QByteArray logo = art::logoSvg();
    QList<QByteArray> icoImages;
    QList<int> icoSizes;
    QByteArray largest;
    for (int px : art::kLogoSizes) {
        const QByteArray bytes = png(render(logo, px));
        add(art::logoFile(px), px, asRead(bytes));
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
        add(art::stretchedLogoFile(px), px, art::stretchLogo(drawnLargest, QSize(px, px)));
    // The icons after the logos, by size.
    for (const QString& key : art::iconKeys())
        for (int px : art::kIconSizes)
            for (bool disabled : {false, true})
                add(art::iconFile(key, px, disabled), 1000 + px,
                    asRead(png(render(art::iconSvg(key, disabled), px))));

    ok = write(dir + QStringLiteral("/artworkdrawn.cpp"), drawnSource(std::move(drawn))) && ok;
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
