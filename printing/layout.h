#pragma once
// The layout model: what a report project file (".rav", our XML format, docs/REPORTS.md)
// says, after parsing. Plain data; the engine (engine.h) runs it.
//
// Units: every position and size is in millimetres; font sizes are in points.
// Every element keeps the line of the file it came from, for messages.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace lumo::print {

// A reference to a value: "Conn.Field" (a field of a data connection or of a lookup)
// or "Name" (a text parameter). Resolved by the engine when the report runs.
struct Ref {
    QString conn;   // empty: parameter
    QString field;  // field or parameter name
    int line = 0;
    bool isParam() const { return conn.isEmpty(); }
    QString text() const { return conn.isEmpty() ? field : conn + QLatin1Char('.') + field; }
};

struct ScopeDef;

// How a value is turned into text.
struct Format {
    enum class Kind { Raw, Text, Money, Number, Integer, Date, Bool };
    Kind kind = Kind::Raw;
    int decimals = 2;            // Number
    bool grouping = true;        // Number, Integer, Money: thousands dots
    bool currency = true;        // Money: append the currency sign of the year
    std::optional<Ref> year;     // Money: year for the sign; else the report's year
    std::optional<int> yearConst;
    QString pattern = QStringLiteral("dd.MM.yyyy");  // Date
    QString trueText = QStringLiteral("Ja"), falseText = QStringLiteral("Nein");  // Bool
};

// A condition ("true", "Conn.Feld", "!Conn.Feld", "Conn.Feld > 0", "P_X = 'a'").
struct Condition {
    enum class Op { Const, Truthy, Eq, Ne, Lt, Gt, Le, Ge };
    Op op = Op::Const;
    bool constant = true;
    bool negate = false;
    Ref ref;
    QString literal;
};

// A number that is constant or read from a field or parameter (indent, offsets).
struct NumberExpr {
    bool isConst = true;
    double value = 0.0;
    Ref ref;
};

// One piece of a text template.
struct TemplatePart {
    enum class Kind { Literal, Param, Field, Page, Pages, Date, Time, ReportName, Sum, Count };
    Kind kind = Kind::Literal;
    QString literal;        // Literal
    Ref ref;                // Param, Field, Sum (field), Count (conn only)
    Format format;          // Field, Sum
    ScopeDef* scope = nullptr;  // Sum, Count: accumulator scope (set by the parser)
    int slot = -1;              // Sum, Count: accumulator index within the scope
};

struct Template {
    std::vector<TemplatePart> parts;
    bool empty() const { return parts.empty(); }
};

// An accumulated value (sum or count) of a scope: report, page, a detail run, a group.
struct AggregateDef {
    bool count = false;
    Ref ref;   // Sum: conn.field; Count: conn (field empty)
};

struct ScopeDef {
    enum class Kind { Report, Page, Detail, Group };
    Kind kind = Kind::Report;
    std::vector<AggregateDef> aggregates;
};

enum class ElementKind { Text, Line, Box, Image };

enum Align { AlignLeft = 1, AlignRight = 2, AlignHCenter = 4, AlignTop = 0x20, AlignBottom = 0x40, AlignVCenter = 0x80 };

struct Element {
    ElementKind kind = ElementKind::Text;
    int line = 0;
    double x = 0, y = 0, w = 0, h = 0;      // Line: from (x, y) to (x + w, y + h)
    Template text;                           // Text
    Format format;                           // Text from <field>: format of the field
    std::optional<Ref> field;                // Text from <field>
    Condition zero;                          // <field>: show a zero or empty value (default: show)
    std::optional<QString> family;
    std::optional<double> size;
    std::optional<Condition> bold, italic, underline;
    std::optional<unsigned> color;           // 0xRRGGBB
    Condition visible;                       // default: true
    std::optional<Condition> ruleAbove;      // a rule along the top edge
    std::optional<NumberExpr> indent;        // shifts x right, narrows w
    int align = AlignLeft | AlignTop;
    bool wrap = false;
    double lineWidth = 0.2;                  // Line, Box, rule above
    bool fill = false;                       // Box
    unsigned fillColor = 0xFFFFFF;
    QString image;                           // Image: file name in the installation's Images folder
    bool keepAspect = true;
};

struct Lookup {
    int line = 0;
    QString alias;        // name under which the looked-up row is read: {Alias.Feld}
    QString source;       // data connection searched
    QStringList keys;     // key fields in the source
    std::vector<Ref> values;  // values to match, one per key
};

struct Band {
    int line = 0;
    double height = 0;
    bool grow = false;              // grows to fit wrapped texts
    Condition visible;
    bool newPageBefore = false;
    bool repeat = false;            // detail header: repeated on every new page
    bool firstPage = true;          // page header/footer: also on the first page
    std::vector<Element> elements;
};

struct Group {
    int line = 0;
    std::vector<Ref> on;            // break when any of these values changes
    std::unique_ptr<Band> header, footer;
    bool newPage = false;           // every group starts a new page (not the first)
    std::unique_ptr<ScopeDef> scope;
};

struct DataBand {
    int line = 0;
    QString source;                 // data connection walked
    QStringList keys;               // linked sub-detail: fields of this source ...
    QStringList masterKeys;         // ... equal to these fields of the enclosing detail's source
    std::vector<Lookup> lookups;    // evaluated for every row
    std::vector<Group> groups;      // outermost first
    std::unique_ptr<Band> header, row, footer;
    std::vector<DataBand> children; // sub-details, run after each row
    std::unique_ptr<ScopeDef> scope;
};

struct PageSetup {
    double width = 210, height = 297;           // mm, after orientation
    bool landscape = false;
    double left = 20, top = 15, right = 15, bottom = 15;
};

struct ReportLayout {
    int line = 0;
    QString name;
    QString title;
    PageSetup page;
    QString family = QStringLiteral("DejaVu Sans");
    double size = 10;
    std::optional<Ref> year;                    // year for money signs
    std::optional<int> yearConst;
    NumberExpr offsetX, offsetY;
    std::vector<Lookup> lookups;                // evaluated once at the start
    std::unique_ptr<Band> pageHeader, pageFooter, reportHeader, reportFooter;
    std::vector<DataBand> details;              // run one after the other
    std::unique_ptr<ScopeDef> reportScope, pageScope;
    bool usesPageCount = false;                 // needs {pages}: paginated twice
    QStringList images;                         // image files used
};

struct ReportProject {
    QString file;                               // full path, for messages
    QString defaultReport;
    std::vector<std::unique_ptr<ReportLayout>> reports;

    const ReportLayout* find(const QString& name) const;   // case-insensitive
};

}  // namespace lumo::print
