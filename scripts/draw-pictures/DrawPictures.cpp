// Draws Snipcase's own pictures as PNG files: the seven tray pictures (32x32), the five
// editor popup pictures (16x16), the two memo grid glyphs (13x13), the sixteen memo list
// toolbar pictures (16x16), and in OUTPUT_DIR/icons/ the program's icon for the desktop's
// menus (the first tray picture drawn at every hicolor size from 16 to 256).
// Usage: draw-pictures OUTPUT_DIR   (run with QT_QPA_PLATFORM=offscreen)

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QString>

#include <cstdio>
#include <functional>

namespace {

const QColor Cover(40, 70, 150);
const QColor CoverEdge(20, 35, 80);
const QColor Ring(200, 200, 200);
const QColor Paper(255, 255, 255);
const QColor PaperEdge(90, 90, 90);
const QColor Ink(120, 140, 190);
const QColor Flag(220, 30, 30);

using TDraw = std::function<void(QPainter&)>;

bool Save(const QString& dir, const QString& name, int width, int height, const TDraw& draw) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter);
    }
    const QString path = dir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The program's icon: a 32x32 design drawn at size x size.
bool SaveIcon(const QString& dir, int size, const TDraw& draw) {
    return Save(dir, QStringLiteral("snipcase-%1").arg(size), size, size, [&](QPainter& p) {
        p.scale(size / 32.0, size / 32.0);
        draw(p);
    });
}

// A sheet of paper with a few ruled lines, top left at (x, y), leaning like the notebook.
void DrawSheet(QPainter& p, qreal x, qreal y, qreal w, qreal h) {
    p.save();
    p.translate(x, y);
    p.rotate(-12);
    p.setPen(QPen(PaperEdge, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(0, 0, w, h));
    p.setPen(QPen(Ink, 1));
    for (qreal line = 3; line < h - 2; line += 3)
        p.drawLine(QPointF(2, line), QPointF(w - 2, line));
    p.restore();
}

// The notebook: a blue cover at a slant with rings along its left edge and a white label.
void DrawNotebook(QPainter& p) {
    p.save();
    p.translate(7, 10);
    p.rotate(-12);
    p.setPen(QPen(CoverEdge, 1.2));
    p.setBrush(Cover);
    p.drawRoundedRect(QRectF(0, 0, 19, 21), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(Paper);
    p.drawRect(QRectF(6, 5, 10, 5));
    p.setPen(QPen(Ring, 1.6));
    for (qreal y = 3; y < 20; y += 4)
        p.drawLine(QPointF(-2, y), QPointF(2, y));
    p.restore();
}

void DrawFlag(QPainter& p) {
    p.setPen(QPen(QColor(60, 40, 20), 1.4));
    p.drawLine(QPointF(3, 1), QPointF(3, 14));
    p.setPen(QPen(Flag.darker(130), 0.8));
    p.setBrush(Flag);
    p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(11, 4.5), QPointF(3.5, 7.5)}));
}

void DrawDiamond(QPainter& p) {
    p.setPen(QPen(PaperEdge, 1.5));
    p.setBrush(Paper);
    p.drawPolygon(QPolygonF({QPointF(16, 2), QPointF(30, 16), QPointF(16, 30), QPointF(2, 16)}));
}

// The sheet sticking out behind the notebook's upper right; size 0 draws none.
TDraw Notebook(qreal sheet, bool flag) {
    return [sheet, flag](QPainter& p) {
        if (sheet > 0)
            DrawSheet(p, 30 - sheet * 0.9, 9 - sheet * 0.6, sheet * 0.8, sheet);
        DrawNotebook(p);
        if (flag)
            DrawFlag(p);
    };
}

void DrawPage(QPainter& p, qreal x, qreal y) {
    p.setPen(QPen(PaperEdge, 1));
    p.setBrush(Paper);
    p.drawRect(QRectF(x + 0.5, y + 0.5, 8, 10));
    p.setPen(QPen(Ink, 1));
    for (qreal line = 3; line < 10; line += 2.5)
        p.drawLine(QPointF(x + 2, y + line), QPointF(x + 7, y + line));
}

void DrawCopy(QPainter& p) {
    DrawPage(p, 1, 1);
    DrawPage(p, 6, 4.5);
}

void DrawCut(QPainter& p) {
    p.setPen(QPen(QColor(70, 70, 70), 1.4));
    p.drawLine(QPointF(4, 1), QPointF(10.5, 10));
    p.drawLine(QPointF(12, 1), QPointF(5.5, 10));
    p.setPen(QPen(QColor(190, 20, 20), 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(2, 10, 4, 4.5));
    p.drawEllipse(QRectF(10, 10, 4, 4.5));
}

void DrawPaste(QPainter& p) {
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(180, 130, 60));
    p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12.5), 1.5, 1.5);
    p.setBrush(QColor(150, 150, 150));
    p.drawRect(QRectF(4, 1, 5, 3));
    DrawPage(p, 6.5, 5);
}

void DrawArrow(QPainter& p, bool left) {
    p.save();
    if (!left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    QPainterPath curve;
    curve.moveTo(13, 13);
    curve.cubicTo(QPointF(14, 5), QPointF(8, 3.5), QPointF(4, 6.5));
    p.setPen(QPen(QColor(30, 90, 170), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(curve);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 90, 170));
    p.drawPolygon(QPolygonF({QPointF(1, 8), QPointF(6.5, 2.5), QPointF(7, 10)}));
    p.restore();
}

void DrawMark(QPainter& p) {
    p.setPen(QPen(QColor(60, 40, 20), 1.2));
    p.drawLine(QPointF(2.5, 1), QPointF(2.5, 12.5));
    p.setPen(Qt::NoPen);
    p.setBrush(Flag);
    p.drawPolygon(QPolygonF({QPointF(3, 1), QPointF(12, 4), QPointF(3, 7.5)}));
}

void DrawSortKey(QPainter& p) {
    p.setPen(QPen(QColor(150, 110, 0), 1.3));
    p.setBrush(QColor(240, 200, 40));
    p.drawEllipse(QRectF(1, 1, 5.5, 5.5));
    p.drawLine(QPointF(5.5, 5.5), QPointF(12, 12));
    p.drawLine(QPointF(9, 9), QPointF(10.5, 7.5));
    p.drawLine(QPointF(11, 11), QPointF(12.5, 9.5));
}

// Memo list toolbar pictures (16x16).

const QColor Blue(30, 90, 170);
const QColor Dark(50, 50, 50);

void DrawDownArrow(QPainter& p, qreal x) {
    p.setPen(QPen(Blue, 1.5));
    p.drawLine(QPointF(x, 2), QPointF(x, 12));
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    p.drawPolygon(QPolygonF({QPointF(x - 3, 10), QPointF(x + 3, 10), QPointF(x, 15)}));
}

// A small fraction n/d at (x, y).
void DrawFraction(QPainter& p, qreal x, qreal y, int n, int d) {
    QFont font = p.font();
    font.setPixelSize(5);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Dark);
    p.drawText(QRectF(x, y - 1, 6, 5), Qt::AlignCenter, QString::number(n));
    p.drawLine(QPointF(x, y + 3.5), QPointF(x + 6, y + 3.5));
    p.drawText(QRectF(x, y + 3, 6, 5), Qt::AlignCenter, QString::number(d));
}

void DrawOrder(QPainter& p, bool oldestFirst) {
    DrawFraction(p, 1, 0, 1, oldestFirst ? 1 : 2);
    DrawFraction(p, 1, 8, 1, oldestFirst ? 2 : 1);
    DrawDownArrow(p, 12);
}

void DrawFunnelAt(QPainter& p, qreal x, qreal y, qreal scale) {
    p.save();
    p.translate(x, y);
    p.scale(scale, scale);
    p.setPen(QPen(QColor(90, 60, 20), 1));
    p.setBrush(QColor(230, 170, 60));
    p.drawPolygon(QPolygonF({QPointF(1, 1), QPointF(15, 1), QPointF(9.5, 8), QPointF(9.5, 14),
                             QPointF(6.5, 15), QPointF(6.5, 8)}));
    p.restore();
}

void DrawStraightArrow(QPainter& p, bool left) {
    p.save();
    if (left) {
        p.translate(16, 0);
        p.scale(-1, 1);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 140, 60));
    p.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(8, 6), QPointF(8, 2), QPointF(15, 8),
                             QPointF(8, 14), QPointF(8, 10), QPointF(1, 10)}));
    p.restore();
}

void DrawBigFlag(QPainter& p) {
    p.setPen(QPen(QColor(60, 40, 20), 1.4));
    p.drawLine(QPointF(3, 1), QPointF(3, 15));
    p.setPen(QPen(Flag.darker(130), 0.8));
    p.setBrush(Flag);
    p.drawPolygon(QPolygonF({QPointF(3.5, 1.5), QPointF(13, 5), QPointF(3.5, 8.5)}));
}

void DrawCross(QPainter& p) {
    DrawBigFlag(p);
    p.setPen(QPen(QColor(200, 0, 0), 2));
    p.drawLine(QPointF(8, 9), QPointF(15, 15));
    p.drawLine(QPointF(15, 9), QPointF(8, 15));
}

void DrawFlagArrow(QPainter& p, bool up) {
    DrawBigFlag(p);
    p.setPen(Qt::NoPen);
    p.setBrush(Blue);
    if (up)
        p.drawPolygon(
            QPolygonF({QPointF(11.5, 8), QPointF(15.5, 12.5), QPointF(13, 12.5), QPointF(13, 15.5),
                       QPointF(10, 15.5), QPointF(10, 12.5), QPointF(7.5, 12.5)}));
    else
        p.drawPolygon(
            QPolygonF({QPointF(11.5, 15.5), QPointF(15.5, 11), QPointF(13, 11), QPointF(13, 8),
                       QPointF(10, 8), QPointF(10, 11), QPointF(7.5, 11)}));
}

void DrawGlobe(QPainter& p) {
    DrawPage(p, 6.5, 4.5);
    p.setPen(QPen(QColor(20, 80, 40), 1));
    p.setBrush(QColor(80, 160, 220));
    p.drawEllipse(QRectF(0.5, 0.5, 10, 10));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(3.5, 0.5, 4, 10));
    p.drawLine(QPointF(0.5, 5.5), QPointF(10.5, 5.5));
}

void DrawTextLines(QPainter& p, bool wrapped) {
    p.setPen(QPen(Dark, 1.2));
    if (!wrapped) {
        for (qreal y = 3; y < 15; y += 3)
            p.drawLine(QPointF(1, y), QPointF(16, y));
        return;
    }
    p.drawLine(QPointF(1, 3), QPointF(11, 3));
    p.drawLine(QPointF(1, 6), QPointF(6, 6));
    p.drawLine(QPointF(1, 10), QPointF(11, 10));
    p.drawLine(QPointF(1, 13), QPointF(8, 13));
    p.setPen(QPen(Blue, 1.2));
    QPainterPath hook;
    hook.moveTo(11, 3);
    hook.lineTo(14, 3);
    hook.lineTo(14, 6);
    hook.lineTo(8, 6);
    p.drawPath(hook);
}

void DrawFloppy(QPainter& p, qreal x, qreal y, qreal size) {
    p.save();
    p.translate(x, y);
    p.scale(size / 14.0, size / 14.0);
    p.setPen(QPen(QColor(20, 20, 60), 1));
    p.setBrush(QColor(50, 70, 160));
    p.drawRect(QRectF(0.5, 0.5, 13, 13));
    p.setBrush(QColor(200, 200, 210));
    p.drawRect(QRectF(3, 0.5, 8, 5));
    p.setBrush(Paper);
    p.drawRect(QRectF(2.5, 8, 9, 5.5));
    p.restore();
}

void DrawFloppyPages(QPainter& p) {
    DrawPage(p, 1, 0.5);
    DrawPage(p, 3, 2);
    DrawFloppy(p, 6, 6, 10);
}

void DrawHelpBook(QPainter& p) {
    p.setPen(QPen(CoverEdge, 1));
    p.setBrush(QColor(40, 120, 70));
    p.drawRoundedRect(QRectF(1.5, 0.5, 12, 15), 1, 1);
    p.setBrush(Paper);
    p.drawRect(QRectF(12.5, 1.5, 2, 13));
    QFont font = p.font();
    font.setPixelSize(11);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(255, 230, 60));
    p.drawText(QRectF(1.5, 1, 11, 15), Qt::AlignCenter, QStringLiteral("?"));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-pictures OUTPUT_DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const TDraw tray[] = {Notebook(0, false), Notebook(14, false), DrawDiamond,
                          Notebook(0, true),  Notebook(8, true),   Notebook(13, true),
                          Notebook(18, true)};
    bool ok = true;
    for (int i = 0; i < 7; ++i)
        ok = Save(dir, QStringLiteral("tray%1").arg(i), 32, 32, tray[i]) && ok;
    const QString icons = dir + QStringLiteral("/icons");
    ok = QDir().mkpath(icons) && ok;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        ok = SaveIcon(icons, size, tray[0]) && ok;
    const TDraw editor[] = {DrawCopy, DrawCut, DrawPaste, [](QPainter& p) { DrawArrow(p, true); },
                            [](QPainter& p) { DrawArrow(p, false); }};
    for (int i = 0; i < 5; ++i)
        ok = Save(dir, QStringLiteral("editor%1").arg(i), 16, 16, editor[i]) && ok;
    ok = Save(dir, QStringLiteral("mark"), 13, 13, DrawMark) && ok;
    ok = Save(dir, QStringLiteral("sortkey"), 13, 13, DrawSortKey) && ok;
    const TDraw report[] = {
        [](QPainter& p) { DrawOrder(p, true); },
        [](QPainter& p) { DrawOrder(p, false); },
        [](QPainter& p) { DrawFunnelAt(p, 0, 0, 1); },
        [](QPainter& p) {
            DrawFunnelAt(p, 0, 0, 0.65);
            DrawFunnelAt(p, 5.5, 5.5, 0.65);
        },
        [](QPainter& p) { DrawStraightArrow(p, true); },
        [](QPainter& p) { DrawStraightArrow(p, false); },
        DrawBigFlag,
        DrawCross,
        [](QPainter& p) { DrawFlagArrow(p, true); },
        [](QPainter& p) { DrawFlagArrow(p, false); },
        DrawGlobe,
        [](QPainter& p) { DrawTextLines(p, false); },
        [](QPainter& p) { DrawTextLines(p, true); },
        [](QPainter& p) { DrawFloppy(p, 1, 1, 14); },
        DrawFloppyPages,
        DrawHelpBook,
    };
    for (int i = 0; i < 16; ++i)
        ok = Save(dir, QStringLiteral("report%1").arg(i), 16, 16, report[i]) && ok;
    return ok ? 0 : 1;
}
