#pragma once
// What a window keeps per user between runs: its size and the position of its splitter.
// Stored with QSettings under the window's object name, so every window keeps its own.

class QSplitter;
class QWidget;

namespace lumo::frame::ui {

void restoreWindowLayout(QWidget* window, QSplitter* splitter = nullptr);
void saveWindowLayout(QWidget* window, QSplitter* splitter = nullptr);

}  // namespace lumo::frame::ui
