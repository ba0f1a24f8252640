#pragma once
// The pictures behind the main menu: the built-in default (a stylised allotment colony,
// painted at any size, so it needs no file) and the crest that an installation ships as
// its alternative picture.

#include <QImage>
#include <QWidget>

#include <filesystem>

class QPainter;

namespace lumo::frame::ui {

void paintDefaultBackground(QPainter& p, const QRectF& area);
QImage paintCrest(const QSize& size);

// Writes the crest as the alternative picture into <installation>/Images unless one is there.
// False when it cannot be written.
bool installPictures(const std::filesystem::path& installation);

// The central widget of the main window.
class BackgroundWidget : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundWidget(QWidget* parent = nullptr);
    // A null image shows the default picture.
    void setPicture(const QImage& image);
    bool showsDefault() const { return m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_image;
};

}  // namespace lumo::frame::ui
