#pragma once
// The page model: what the engine produces, before anything is painted.
//
// A page is a list of positioned items in millimetres from the top-left corner of the paper
// (margins and the report's offset already applied): texts with their font and style, lines,
// boxes and images. The engine hands pages one at a time to a PageSink and keeps none, so a
// sink decides what stays in memory: PageCollector keeps all (tests, small reports), the
// painter sinks (render.h) paint each page and drop it.
// dumpPage() writes a page as stable text for reference-file tests.
// QtCore only.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <vector>

namespace lumo::print {

struct TextStyle {
    QString family;
    double size = 10;      // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    unsigned color = 0;    // 0xRRGGBB
    int align = 0;         // Align flags of layout.h
    bool wrap = false;
    bool operator==(const TextStyle&) const = default;
};

struct PageItem {
    enum class Kind { Text, Line, Box, Image };
    Kind kind = Kind::Text;
    double x = 0, y = 0, w = 0, h = 0;   // Line: from (x, y) to (x + w, y + h)
    QString text;                        // Text; Image: full path of the picture
    TextStyle style;                     // Text
    double lineWidth = 0.2;              // Line, Box
    bool fill = false;                   // Box
    unsigned fillColor = 0xFFFFFF;
    bool keepAspect = true;              // Image
};

struct Page {
    int number = 0;                      // 1-based
    double width = 210, height = 297;    // mm
    std::vector<PageItem> items;
};

struct DocumentInfo {
    QString title;
    double width = 210, height = 297;
    bool landscape = false;
};

class PageSink {
public:
    virtual ~PageSink() = default;
    virtual void begin(const DocumentInfo& info) { (void)info; }
    // Receives each finished page in order; `totalPages` is 0 when the layout does not
    // need the page count and it is not known yet.
    virtual void page(Page&& page, int totalPages) = 0;
    virtual void end() {}
};

// Keeps every page: for tests and for the preview of small reports.
class PageCollector : public PageSink {
public:
    void begin(const DocumentInfo& info) override { m_info = info; m_pages.clear(); }
    void page(Page&& p, int) override { m_pages.push_back(std::move(p)); }
    const std::vector<Page>& pages() const { return m_pages; }
    const DocumentInfo& info() const { return m_info; }
    // All texts of all pages, in order (for assertions).
    QStringList texts() const;
    QString dump() const;

private:
    DocumentInfo m_info;
    std::vector<Page> m_pages;
};

// Counts pages and keeps nothing (first pass when the layout prints the page count).
class PageCounter : public PageSink {
public:
    void page(Page&&, int) override { ++m_count; }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

// Stable text form of a page: one line per item, numbers with two decimals.
//   Seite 1 (210.00 x 297.00)
//   T 20.00 15.00 120.00 6.00 "DejaVu Sans" 14 b--- L "Protokoll"
//   L 20.00 23.00 -> 195.00 23.00 w0.30
//   B 20.00 23.00 50.00 10.00 w0.20 fill #eeeeee
//   I 20.00 23.00 50.00 10.00 "Logo.png"
QString dumpPage(const Page& page);

}  // namespace lumo::print
