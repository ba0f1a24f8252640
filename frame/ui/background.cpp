/*
 * Draws the pictures behind the main window's menu with QPainter. One is a generated scene of a
 * garden colony, used as the built-in picture; the other is a crest that installPictures writes as
 * the alternative picture file. The scene maps ground coordinates through the Ground perspective
 * and paints from back to front, so nearer plots, huts and trees cover farther ones.
 * BackgroundWidget shows a picture given to setPicture, centred and scaled, and paints the
 * generated scene while that picture is null.
 */
#include "frame/ui/background.h"

#include "datastore/folders.h"
#include "frame/start_sequence.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

namespace lumo::frame::ui {

namespace {

// Ground coordinates: u across (negative = left), v into the picture (0 = front edge).
// A simple one-point perspective maps them onto the area below the horizon.
struct Ground {
    // The rectangle being painted, and the y of the horizon inside it.
    QRectF area;
    double horizon;
    // Depth factor: 1 at the front edge, growing by 2.6 per unit of v. It must stay positive, so v
    // must stay above about -0.385; v = -0.32 gives z of about 0.17.
    double z(double v) const { return 1.0 + 2.6 * v; }
    QPointF at(double u, double v) const
    {
        const double zz = z(v);
        // As z grows, x moves towards the centre and y moves towards the horizon. v = 0 lands on
        // the bottom edge; v = 12 (z = 32.2) lies about 3 % of the ground height below the
        // horizon; u = 1 at v = 0 lies 0.42 of the width right of the centre.
        return {area.center().x() + u * area.width() * 0.42 / zz, horizon + (area.bottom() - horizon) / zz};
    }
    // Size of an object standing at depth v; huts, trees and pen widths are sized from it.
    double scale(double v) const { return area.height() / z(v); }
    QPolygonF quad(double u0, double v0, double u1, double v1) const
    {
        // The corners go front-left, front-right, back-right, back-left, so the polygon never
        // crosses itself.
        return QPolygonF({at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)});
    }
};

// s is the scale at the foot's depth. The trunk rises 0.12 s from the foot, and the crown sits
// above it with a lighter highlight offset up and to the left.
void drawTree(QPainter& p, QPointF foot, double s, const QColor& crown)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 80, 50));
    p.drawRect(QRectF(foot.x() - s * 0.015, foot.y() - s * 0.12, s * 0.03, s * 0.12));
    p.setBrush(crown);
    p.drawEllipse(QPointF(foot.x(), foot.y() - s * 0.16), s * 0.08, s * 0.072);
    p.setBrush(crown.lighter(115));
    p.drawEllipse(QPointF(foot.x() - s * 0.027, foot.y() - s * 0.18), s * 0.04, s * 0.036);
}

void drawHut(QPainter& p, QPointF foot, double s, const QColor& wall, const QColor& roof)
{
    // The roof overhangs each side by 12 % of the body width and peaks 0.75 of the body height
    // above the body.
    const double w = s * 0.16, h = s * 0.095;
    QRectF body(foot.x() - w / 2, foot.y() - h, w, h);
    // Outline widths never drop below 0.6, so far huts keep a visible edge.
    p.setPen(QPen(wall.darker(140), std::max(0.6, s * 0.002)));
    p.setBrush(wall);
    p.drawRect(body);
    QPolygonF top({QPointF(body.left() - w * 0.12, body.top()), QPointF(body.center().x(), body.top() - h * 0.75),
                   QPointF(body.right() + w * 0.12, body.top())});
    p.setBrush(roof);
    p.setPen(QPen(roof.darker(130), std::max(0.6, s * 0.002)));
    p.drawPolygon(top);
    p.setPen(Qt::NoPen);
    p.setBrush(wall.darker(150));
    // The door and the two windows are drawn without an outline.
    p.drawRect(QRectF(body.center().x() - w * 0.1, body.bottom() - h * 0.62, w * 0.2, h * 0.62));
    p.setBrush(QColor(200, 225, 240));
    p.drawRect(QRectF(body.left() + w * 0.1, body.top() + h * 0.25, w * 0.2, h * 0.25));
    p.drawRect(QRectF(body.right() - w * 0.3, body.top() + h * 0.25, w * 0.2, h * 0.25));
}

}  // namespace

// Fills the whole area, sky above the horizon and ground below, so an opaquely painting widget can
// rely on it; save and restore leave the caller's painter state and clip unchanged.
void paintDefaultBackground(QPainter& p, const QRectF& area)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(area);
    // The horizon sits at 36 % of the height.
    const double horizon = area.top() + area.height() * 0.36;

    QLinearGradient sky(area.topLeft(), QPointF(area.left(), horizon));
    sky.setColorAt(0, QColor(150, 196, 230));
    sky.setColorAt(1, QColor(232, 242, 236));
    // One extra pixel of sky height leaves no gap where the antialiased ground meets the sky.
    p.fillRect(QRectF(area.left(), area.top(), area.width(), horizon - area.top() + 1), sky);

    const QPointF sunAt(area.left() + area.width() * 0.8, area.top() + area.height() * 0.12);
    const double sunR = area.height() * 0.06;
    QRadialGradient glow(sunAt, sunR * 3);
    glow.setColorAt(0, QColor(255, 240, 170, 180));
    glow.setColorAt(1, QColor(255, 240, 170, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sunAt, sunR * 3, sunR * 3);
    p.setBrush(QColor(255, 214, 90));
    p.drawEllipse(sunAt, sunR, sunR);

    // Hills behind the colony.
    for (int layer = 0; layer < 2; ++layer) {
        // Layer 0, the taller and paler range, is drawn first, and the darker layer 1 goes over
        // it. Each outline runs through 41 points whose heights lie between 0.2 and 1.0 times amp
        // above the horizon.
        QPainterPath hills(QPointF(area.left(), horizon));
        const double amp = area.height() * (layer ? 0.035 : 0.06);
        for (int i = 0; i <= 40; ++i) {
            const double x = area.left() + area.width() * i / 40.0;
            const double y = horizon - amp * (0.6 + 0.4 * std::sin(i * (layer ? 0.45 : 0.3) + layer * 1.7));
            hills.lineTo(x, y);
        }
        hills.lineTo(area.right(), horizon);
        hills.closeSubpath();
        p.setBrush(layer ? QColor(128, 170, 110) : QColor(170, 200, 160));
        p.drawPath(hills);
    }

    Ground g{area, horizon};
    p.setBrush(QColor(132, 178, 96));
    p.drawRect(QRectF(area.left(), horizon, area.width(), area.bottom() - horizon));

    // Paths: the main way into the colony and the cross ways between the rows of plots.
    const QColor sand(226, 212, 172);
    p.setBrush(sand);
    // The main way runs 0.32 wide in u, from behind the front edge (v = -0.3) to v = 12, close to
    // the horizon.
    p.drawPolygon(g.quad(-0.16, -0.3, 0.16, 12));
    // The front row is cut by the lower edge, so that the picture starts inside the colony.
    const double rowDepth = 0.55, crossWay = 0.1, kFront = -0.3;
    for (int r = 0; r < 7; ++r) {
        // Each cross way starts where the row before it ends: r = 1 covers v 0.33 to 0.41, right
        // after row 0 ends at 0.33. Row 0's way at -0.32 lies below the bottom edge.
        const double v0 = r * (rowDepth + crossWay) + kFront - 0.02;
        p.drawPolygon(g.quad(-9, v0, 9, v0 + crossWay * 0.8));
    }

    const QColor lawns[] = {QColor(150, 196, 104), QColor(140, 188, 98), QColor(160, 202, 116)};
    const QColor walls[] = {QColor(236, 228, 206), QColor(214, 190, 150), QColor(190, 214, 222), QColor(236, 214, 170)};
    const QColor roofs[] = {QColor(176, 72, 56), QColor(120, 84, 64), QColor(70, 104, 120), QColor(150, 60, 50)};
    // Plot width in u, and the hedge gap left between neighbouring plots.
    const double plotW = 0.95, hedge = 0.05;

    // Far rows first, so that near ones cover them.
    for (int r = 6; r >= 0; --r) {
        // Row r begins 0.02 after its cross way ends. Row 0 runs from v = -0.22 to 0.33, so its
        // front part lies below the bottom edge.
        const double v0 = r * (rowDepth + crossWay) + kFront + crossWay * 0.8;
        const double v1 = v0 + rowDepth;
        for (int side = -1; side <= 1; side += 2) {
            for (int c = 0; c < 6; ++c) {
                // Plots start at u = 0.2, clear of the main way's half-width of 0.16, and the left
                // side mirrors the right; c = 0 covers 0.2 to 1.1.
                const double ua = 0.2 + c * plotW, ub = ua + plotW - hedge;
                const double u0 = side < 0 ? -ub : ua, u1 = side < 0 ? -ua : ub;
                // Index 0..11 that varies from plot to plot. It picks the lawn, wall and roof
                // colours, hut or tree, and the extra tree. For example, row 0, column 1, left
                // side gives k = 3: lawn 0, and a tree instead of a hut.
                const int k = (r * 7 + c * 3 + (side > 0 ? 5 : 0)) % 12;
                const double s = g.scale(v0);
                // Pen widths shrink with depth but stay at least 0.8, so far hedges remain
                // visible.
                p.setPen(QPen(QColor(62, 112, 58), std::max(0.8, s * 0.008)));
                p.setBrush(lawns[k % 3]);
                p.drawPolygon(g.quad(u0, v0, u1, v1));
                // A vegetable bed on the front half of the plot.
                const double bu0 = u0 + (u1 - u0) * (side < 0 ? 0.45 : 0.1), bu1 = bu0 + (u1 - u0) * 0.45;
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(150, 110, 74));
                // On both sides the bed spans 45 % of the plot width and stops 10 % short of the
                // inner edge beside the main way. In depth it runs from 0.06 into the plot to 55 %
                // of the row depth.
                p.drawPolygon(g.quad(bu0, v0 + 0.06, bu1, v0 + rowDepth * 0.55));
                p.setPen(QPen(QColor(92, 150, 70), std::max(0.6, s * 0.006)));
                for (int line = 1; line < 5; ++line) {
                    // Four plant rows, spaced at fifths of 0.49 of the row depth, all inside the
                    // bed and kept 0.03 in from its sides.
                    const double v = v0 + 0.06 + (rowDepth * 0.49) * line / 5.0;
                    p.drawLine(g.at(bu0 + 0.03, v), g.at(bu1 - 0.03, v));
                }
                // Huts stand at the back of most plots, trees on the others.
                const double backV = v1 - 0.08;
                // Huts and trees stand near the outer side of the plot, 22 % of its width in from
                // that side, 0.08 before the plot's back edge.
                const double hutU = side < 0 ? u0 + (u1 - u0) * 0.22 : u1 - (u1 - u0) * 0.22;
                // k % 4 == 3 gives a tree; the other three residues give a hut.
                if (k % 4 != 3) drawHut(p, g.at(hutU, backV), g.scale(backV), walls[k % 4], roofs[(k / 2) % 4]);
                else drawTree(p, g.at(hutU, backV), g.scale(backV), QColor(78, 134, 70));
                // An extra tree stands on the inner side when k % 5 == 1 (k = 1, 6 or 11), at 72 %
                // of the row depth.
                if (k % 5 == 1) {
                    const double tu = side < 0 ? u1 - (u1 - u0) * 0.15 : u0 + (u1 - u0) * 0.15;
                    drawTree(p, g.at(tu, v0 + rowDepth * 0.72), g.scale(v0 + rowDepth * 0.72), QColor(96, 150, 78));
                }
            }
        }
    }
    // Soft haze towards the horizon.
    QLinearGradient haze(QPointF(area.left(), horizon), QPointF(area.left(), horizon + area.height() * 0.12));
    // The haze is drawn after the plots, so it lies over those near the horizon, fading from
    // partly opaque to clear over 12 % of the area's height.
    haze.setColorAt(0, QColor(235, 242, 236, 160));
    haze.setColorAt(1, QColor(235, 242, 236, 0));
    p.fillRect(QRectF(area.left(), horizon, area.width(), area.height() * 0.12), haze);
    p.restore();
}

QImage paintCrest(const QSize& size)
{
    // RGB32 has no alpha, so the whole image is filled first with the light colour around the
    // shield.
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(241, 243, 236));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = size.width() * 0.7, h = size.height() * 0.82;
    // The shield takes 70 % of the width and 82 % of the height, centred.
    const QRectF box((size.width() - w) / 2, (size.height() - h) / 2, w, h);

    QPainterPath shield(box.topLeft());
    shield.lineTo(box.topRight());
    // Straight sides run down to 55 % of the height; then two quadratic curves meet in the point
    // at the bottom centre.
    shield.lineTo(box.right(), box.top() + h * 0.55);
    shield.quadTo(box.right(), box.bottom() - h * 0.12, box.center().x(), box.bottom());
    shield.quadTo(box.left(), box.bottom() - h * 0.12, box.left(), box.top() + h * 0.55);
    shield.closeSubpath();

    p.save();
    p.setClipPath(shield);
    // The dividing line lies at 45 % of the shield height: blue field above it, green below.
    const double fess = box.top() + h * 0.45;
    p.fillRect(QRectF(box.left(), box.top(), w, fess - box.top()), QColor(32, 78, 150));
    p.fillRect(QRectF(box.left(), fess, w, box.bottom() - fess), QColor(46, 125, 50));

    // Chief: a golden sun rising over the dividing line.
    const QColor gold(240, 190, 40);
    const QPointF sun(box.center().x(), fess);
    p.save();
    // Intersected with the shield clip, this cuts the sun 1.2 % of the height above the dividing
    // line, so a thin strip of blue shows between the half sun and the green.
    p.setClipRect(QRectF(box.left(), box.top(), w, fess - box.top() - h * 0.012), Qt::IntersectClip);
    p.setPen(QPen(gold, w * 0.025, Qt::SolidLine, Qt::RoundCap));
    // Seven rays at 22.5-degree steps from 22.5 to 157.5 degrees, all pointing upwards, with the
    // two horizontal ones left out; each starts 0.04 w outside the sun disc of radius 0.16 w.
    for (int i = 1; i < 8; ++i) {
        const double a = M_PI * i / 8.0;
        const QPointF dir(std::cos(a), -std::sin(a));
        p.drawLine(sun + dir * w * 0.2, sun + dir * w * 0.33);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawEllipse(sun, w * 0.16, w * 0.16);
    p.restore();

    // Base: a silver garden hut between two golden sheaves of leaves.
    const QColor silver(245, 245, 240);
    const double hw = w * 0.3, hh = h * 0.16;
    // The hut body is 30 % of the width and 16 % of the height, and its top lies 17 % of the
    // height below the dividing line.
    const QRectF hut(box.center().x() - hw / 2, fess + h * 0.17, hw, hh);
    p.setBrush(silver);
    p.drawRect(hut);
    p.drawPolygon(QPolygonF({QPointF(hut.left() - hw * 0.15, hut.top()), QPointF(hut.center().x(), hut.top() - hh * 0.7),
                             QPointF(hut.right() + hw * 0.15, hut.top())}));
    p.setBrush(QColor(46, 125, 50));
    // The door is painted in the green of the lower field.
    p.drawRect(QRectF(hut.center().x() - hw * 0.11, hut.bottom() - hh * 0.6, hw * 0.22, hh * 0.6));
    p.setBrush(gold);
    for (int side = -1; side <= 1; side += 2) {
        const QPointF stem(box.center().x() + side * w * 0.3, fess + h * 0.36);
        for (int leaf = 0; leaf < 4; ++leaf) {
            p.save();
            // Each of the four leaves sits 5 % of the height higher than the one before and turns
            // 6 degrees further out, from 25 to 43 degrees, mirrored by side.
            p.translate(stem + QPointF(0, -leaf * h * 0.05));
            p.rotate(side * (25 + leaf * 6));
            p.drawEllipse(QPointF(0, -h * 0.03), w * 0.03, h * 0.045);
            p.restore();
        }
    }
    // Ends the shield clip, so the border can be drawn over the shield's own edge.
    p.restore();

    p.setBrush(Qt::NoBrush);
    // The border is drawn twice: first a thick dark gold band, then a thin dark outline on top of
    // it.
    p.setPen(QPen(gold.darker(120), w * 0.03));
    p.drawPath(shield);
    p.setPen(QPen(QColor(60, 50, 30), w * 0.006));
    p.drawPath(shield);
    return img;
}

bool installPictures(const std::filesystem::path& installation)
{
    const std::filesystem::path folder = installation / ds::kPictureFolderName;
    const std::filesystem::path file = folder / kAlternativePicture;
    std::error_code ec;
    // An existing file is kept unchanged and counts as success; exists returns false when it hits
    // an error, so the crest is painted again in that case.
    if (std::filesystem::exists(file, ec)) return true;
    // Errors of create_directories are only stored in ec; a folder that could not be made shows up
    // as save() returning false.
    std::filesystem::create_directories(folder, ec);
    // The crest is 400 x 480 and is saved in BMP format under the alternative picture's name.
    return paintCrest(QSize(400, 480)).save(QString::fromStdString(file.string()), "BMP");
}

BackgroundWidget::BackgroundWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ImageHintergrund"));
    // Opaque painting holds because both paint paths cover the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void BackgroundWidget::setPicture(const QImage& image)
{
    // A null image switches the widget back to the generated scene.
    m_image = image;
    update();
}

void BackgroundWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (m_image.isNull()) {
        paintDefaultBackground(p, rect());
        return;
    }
    p.fillRect(rect(), QColor(241, 243, 236));
    QSize s = m_image.size();
    // Fits the picture into 90 % of the widget, keeping the aspect ratio, but never beyond twice
    // the image size: a 200 x 240 image in a 1000 x 800 widget fits as 600 x 720, which is then
    // capped to 400 x 480.
    s.scale(size() * 0.9, Qt::KeepAspectRatio);
    if (s.width() > m_image.width() * 2) s = m_image.size() * 2;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint((width() - s.width()) / 2, (height() - s.height()) / 2), s), m_image);
}

}  // namespace lumo::frame::ui
