/*
 * Turns a report project XML document into a ReportProject tree of reports, bands, elements,
 * lookups and groups, and rejects any structural or attribute error with a ReportError that names
 * the file and line. loadProject reads the file and hands the bytes to parseProject, which runs a
 * one-shot Parser. The Parser walks a single QXmlStreamReader forward, descending through
 * parseReport, parseDetail, parseGroup, parseBand and parseElement. It keeps the current report,
 * aggregate scope and element name in members so that nested calls can record images, aggregates
 * and error context. The free functions parseTemplate and parseCondition turn the mini-syntax
 * found inside attributes and element text into Template parts and Condition objects.
 */
#include "printing/layout_parser.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

namespace lumo::print {

// Matches report names without regard to case, so the duplicate check in run treats "Rechnung" and
// "rechnung" as the same report. Returns nullptr when no report matches.
const ReportLayout* ReportProject::find(const QString& name) const
{
    for (const auto& r : reports)
        if (r->name.compare(name, Qt::CaseInsensitive) == 0) return r.get();
    return nullptr;
}

namespace {

// Every parse error goes through here, and this function always throws, so callers need no return
// value after calling it. The message carries the file, the line and the reason.
[[noreturn]] void malformed(const QString& file, int line, const QString& what)
{
    throw ReportError(QStringLiteral("Die Reportdatei \"%1\" ist fehlerhaft (Zeile %2): %3").arg(file).arg(line).arg(what));
}

// Accepts one or more Unicode word characters (letters, digits, underscore) and nothing else. The
// empty string, dots and blanks are rejected.
bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[\\w]+$"), QRegularExpression::UseUnicodePropertiesOption);
    return re.match(s).hasMatch();
}

// Splits at the first dot into connection and field, so "Kunde.Name" gives conn "Kunde" and field
// "Name". Text without a dot is taken as a bare parameter name, but only when allowParam is set. A
// second dot leaves a dot in the field part, which then fails the identifier check.
Ref parseRef(const QString& textIn, int line, const QString& file, bool allowParam = true)
{
    const QString text = textIn.trimmed();
    Ref r;
    r.line = line;
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        if (!allowParam || !isIdentifier(text))
            malformed(file, line, QStringLiteral("\"%1\" ist kein Feldbezug der Form Verbindung.Feld").arg(text));
        r.field = text;
        return r;
    }
    r.conn = text.left(dot);
    r.field = text.mid(dot + 1);
    if (!isIdentifier(r.conn) || !isIdentifier(r.field))
        malformed(file, line, QStringLiteral("\"%1\" ist kein Feldbezug der Form Verbindung.Feld").arg(text));
    return r;
}

// Sets the kind on an existing Format and leaves its other fields alone, apart from money-plain,
// which also clears currency. Returns false for unknown words so each caller can word its own
// error. For example, "Number2" gives Number with 2 decimals, while plain "number" keeps the
// decimals already in f.
bool parseFormatWord(const QString& w, Format& f)
{
    const QString word = w.trimmed().toLower();
    static const QRegularExpression num(QStringLiteral("^number([0-9])?$"));
    if (word == QLatin1String("money")) f.kind = Format::Kind::Money;
    else if (word == QLatin1String("money-plain")) { f.kind = Format::Kind::Money; f.currency = false; }
    else if (word == QLatin1String("integer")) f.kind = Format::Kind::Integer;
    else if (word == QLatin1String("date")) f.kind = Format::Kind::Date;
    else if (word == QLatin1String("text")) f.kind = Format::Kind::Text;
    else if (word == QLatin1String("bool")) f.kind = Format::Kind::Bool;
    else if (auto m = num.match(word); m.hasMatch()) {
        f.kind = Format::Kind::Number;
        if (!m.captured(1).isEmpty()) f.decimals = m.captured(1).toInt();
    } else return false;
    return true;
}

// Accepts a decimal comma by turning it into a dot, so "12,5" reads as 12.5. Text that holds both
// separators, such as "1,000.5", becomes "1.000.5" and is rejected.
double parseNumber(const QString& s, int line, const QString& file, const QString& attr)
{
    bool ok = false;
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = t.toDouble(&ok);
    if (!ok) malformed(file, line, QStringLiteral("Attribut %1=\"%2\" ist keine Zahl").arg(attr, s));
    return v;
}

// Tries a number first, using the same comma rule as parseNumber. Only if that fails is the text
// read as a field or parameter reference, and the expression is marked as not constant.
NumberExpr parseNumberExpr(const QString& s, int line, const QString& file)
{
    NumberExpr e;
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (ok) { e.value = v; return e; }
    e.isConst = false;
    e.ref = parseRef(s, line, file);
    return e;
}

class Parser {
public:
    Parser(const QByteArray& xml, QString file) : m_xml(xml), m_file(std::move(file)) {}

    // Expects exactly one <project> root that holds only <report> children. Reports are parsed in
    // document order and appended, so a duplicate name is caught against the reports already read.
    // The default report can only be checked once every report is known.
    std::unique_ptr<ReportProject> run()
    {
        auto project = std::make_unique<ReportProject>();
        project->file = m_file;
        if (!nextStart()) malformed(m_file, line(), QStringLiteral("kein Element <project> gefunden"));
        if (m_xml.name() != QLatin1String("project"))
            malformed(m_file, line(), QStringLiteral("das äußere Element muss <project> sein, nicht <%1>").arg(m_xml.name().toString()));
        checkAttributes({"default", "name"});
        project->defaultReport = attr("default");
        while (nextChild()) {
            if (m_xml.name() == QLatin1String("report")) {
                auto r = parseReport();
                if (project->find(r->name)) malformed(m_file, r->line, QStringLiteral("der Report \"%1\" ist doppelt definiert").arg(r->name));
                project->reports.push_back(std::move(r));
            } else {
                unexpected();
            }
        }
        // Anything after </project>: only whitespace and comments are allowed.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) malformed(m_file, line(), QStringLiteral("Element nach </project>"));
        }
        // Runs after the trailing loop so that a malformed tail or a truncated file is still
        // reported.
        checkXml();
        if (project->reports.empty()) malformed(m_file, line(), QStringLiteral("das Projekt enthält keinen Report"));
        if (!project->defaultReport.isEmpty() && !project->find(project->defaultReport))
            malformed(m_file, 1, QStringLiteral("der Standardreport \"%1\" ist nicht definiert").arg(project->defaultReport));
        return project;
    }

private:
    int line() const { return static_cast<int>(m_xml.lineNumber()); }

    // A truncated document gets its own plain message instead of the reader's generic
    // premature-end text. Any other reader error is passed on with its own message.
    void checkXml()
    {
        if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            malformed(m_file, line(), QStringLiteral("XML-Fehler: %1").arg(m_xml.errorString()));
        if (m_xml.hasError())
            malformed(m_file, line(), QStringLiteral("XML-Fehler: unerwartetes Dateiende"));
    }

    // Moves to the next start element of the document (top level).
    bool nextStart()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) return true;
        }
        checkXml();
        return false;
    }

    // Moves to the next child start element of the current element; false at its end.
    bool nextChild()
    {
        // Must be called while positioned on a start element. It returns false on that element's
        // end tag, so a while (nextChild()) loop visits direct children only, provided each
        // child's parser reads through the child's own end tag. Non-blank text between children is
        // an error and names m_current as the enclosing element.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isStartElement()) return true;
            if (m_xml.isEndElement()) return false;
            if (m_xml.isCharacters() && !m_xml.isWhitespace())
                malformed(m_file, line(), QStringLiteral("unerwarteter Text \"%1\" in <%2>").arg(m_xml.text().toString().trimmed(), m_current));
        }
        checkXml();
        return false;
    }

    [[noreturn]] void unexpected()
    {
        malformed(m_file, line(), QStringLiteral("unbekanntes Element <%1>").arg(m_xml.name().toString()));
    }

    // Returns an empty string when the attribute is absent. Callers that need to tell absence from
    // an empty value use has().
    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    // Checks the current element only. Any attribute not in the allowed list is fatal, so a
    // misspelt attribute cannot be silently ignored.
    void checkAttributes(std::initializer_list<const char*> allowed)
    {
        for (const auto& a : m_xml.attributes()) {
            bool ok = false;
            for (const char* n : allowed) ok = ok || a.name() == QLatin1String(n);
            if (!ok)
                malformed(m_file, line(), QStringLiteral("unbekanntes Attribut \"%1\" in <%2>").arg(a.name().toString(), m_xml.name().toString()));
        }
    }

    double num(const char* name, double def)
    {
        return has(name) ? parseNumber(attr(name), line(), m_file, QLatin1String(name)) : def;
    }

    // Accepts true/ja/1 and false/nein/0 without regard to case or surrounding blanks. An absent
    // attribute yields def, and any other value throws.
    bool flag(const char* name, bool def)
    {
        if (!has(name)) return def;
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("ja") || v == QLatin1String("1")) return true;
        if (v == QLatin1String("false") || v == QLatin1String("nein") || v == QLatin1String("0")) return false;
        malformed(m_file, line(), QStringLiteral("Attribut %1=\"%2\": erlaubt sind true und false").arg(QLatin1String(name), attr(name)));
    }

    // The presence check comes first because num() would otherwise return its default of 0 without
    // complaint.
    double required(const char* name)
    {
        if (!has(name)) malformed(m_file, line(), QStringLiteral("<%1> braucht das Attribut %2").arg(m_xml.name().toString(), QLatin1String(name)));
        return num(name, 0);
    }

    // Sets m_report first so that elements deep inside the report can add image names and the
    // page-count flag to it. The report and page scopes are created up front because the bands
    // parsed later register their aggregates in them.
    std::unique_ptr<ReportLayout> parseReport()
    {
        auto r = std::make_unique<ReportLayout>();
        r->line = line();
        r->reportScope = std::make_unique<ScopeDef>();
        r->reportScope->kind = ScopeDef::Kind::Report;
        r->pageScope = std::make_unique<ScopeDef>();
        r->pageScope->kind = ScopeDef::Kind::Page;
        m_report = r.get();
        checkAttributes({"name", "title", "page", "width", "height", "orientation", "margin-left", "margin-top",
                         "margin-right", "margin-bottom", "font", "size", "year", "offset-x", "offset-y"});
        r->name = attr("name");
        if (r->name.isEmpty()) malformed(m_file, line(), QStringLiteral("<report> braucht das Attribut name"));
        r->title = has("title") ? attr("title") : r->name;
        const QString page = has("page") ? attr("page").toUpper() : QStringLiteral("A4");
        // Page sizes are in millimetres: A4 is 210 x 297. For custom, both width and height become
        // required.
        double w = 210, h = 297;
        if (page == QLatin1String("A4")) { w = 210; h = 297; }
        else if (page == QLatin1String("A5")) { w = 148; h = 210; }
        else if (page == QLatin1String("A3")) { w = 297; h = 420; }
        else if (page == QLatin1String("LETTER")) { w = 215.9; h = 279.4; }
        else if (page == QLatin1String("LEGAL")) { w = 215.9; h = 355.6; }
        else if (page == QLatin1String("CUSTOM")) { w = required("width"); h = required("height"); }
        else malformed(m_file, line(), QStringLiteral("unbekannte Seitengröße \"%1\" (erlaubt: A4, A5, A3, Letter, Legal, custom)").arg(attr("page")));
        const QString orient = has("orientation") ? attr("orientation").toLower() : QStringLiteral("portrait");
        // Landscape swaps the dimensions before the margins are checked. A4 landscape is therefore
        // 297 wide, and with the default margins (20 left, 15 right) the check compares 35 with
        // 297.
        if (orient == QLatin1String("landscape")) { std::swap(w, h); r->page.landscape = true; }
        else if (orient != QLatin1String("portrait")) malformed(m_file, line(), QStringLiteral("orientation muss portrait oder landscape sein"));
        r->page.width = w;
        r->page.height = h;
        r->page.left = num("margin-left", 20);
        r->page.top = num("margin-top", 15);
        r->page.right = num("margin-right", 15);
        r->page.bottom = num("margin-bottom", 15);
        if (r->page.left + r->page.right >= w || r->page.top + r->page.bottom >= h)
            malformed(m_file, line(), QStringLiteral("die Ränder sind größer als die Seite"));
        if (has("font")) r->family = attr("font");
        r->size = num("size", 10);
        if (has("year")) parseYear(attr("year"), r->year, r->yearConst);
        if (has("offset-x")) r->offsetX = parseNumberExpr(attr("offset-x"), line(), m_file);
        if (has("offset-y")) r->offsetY = parseNumberExpr(attr("offset-y"), line(), m_file);

        // Each child parser overwrites m_current with its own element name, so it is set again
        // after every child to keep text errors naming <report>.
        m_current = QStringLiteral("report");
        while (nextChild()) {
            const auto n = m_xml.name();
            // Each of the four page and report bands may appear at most once. Page bands get the
            // page scope and the page-band attribute set, and report header and footer get the
            // report scope.
            auto once = [&](std::unique_ptr<Band>& slot, ScopeDef* scope, bool pageBand) {
                if (slot) malformed(m_file, line(), QStringLiteral("<%1> ist doppelt").arg(n.toString()));
                slot = parseBand(scope, pageBand, false);
            };
            if (n == QLatin1String("page-header")) once(r->pageHeader, r->pageScope.get(), true);
            else if (n == QLatin1String("page-footer")) once(r->pageFooter, r->pageScope.get(), true);
            else if (n == QLatin1String("report-header")) once(r->reportHeader, r->reportScope.get(), false);
            else if (n == QLatin1String("report-footer")) once(r->reportFooter, r->reportScope.get(), false);
            else if (n == QLatin1String("detail")) r->details.push_back(parseDetail(false));
            else if (n == QLatin1String("lookup")) r->lookups.push_back(parseLookup());
            else unexpected();
            m_current = QStringLiteral("report");
        }
        return r;
    }

    // A whole number such as "2024" becomes a constant. Anything else is parsed as a field or
    // parameter reference.
    void parseYear(const QString& v, std::optional<Ref>& ref, std::optional<int>& constant)
    {
        bool ok = false;
        const int y = v.trimmed().toInt(&ok);
        if (ok) constant = y;
        else ref = parseRef(v, line(), m_file);
    }

    // Keys and values are semicolon lists paired by position, so key "a;b" with value "X.k;X.m"
    // gives two pairs. Empty entries are dropped before counting, and at least one pair is
    // required. A lookup may not have child elements.
    Lookup parseLookup()
    {
        Lookup l;
        l.line = line();
        checkAttributes({"name", "source", "key", "value"});
        l.alias = attr("name");
        l.source = attr("source");
        if (!isIdentifier(l.alias) || !isIdentifier(l.source))
            malformed(m_file, line(), QStringLiteral("<lookup> braucht die Attribute name und source"));
        l.keys = attr("key").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QStringList values = attr("value").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (l.keys.isEmpty() || l.keys.size() != values.size())
            malformed(m_file, line(), QStringLiteral("<lookup>: key und value brauchen gleich viele Felder"));
        for (auto& k : l.keys) k = k.trimmed();
        for (const auto& v : values) l.values.push_back(parseRef(v, line(), m_file));
        if (nextChild()) unexpected();
        return l;
    }

    // The nested flag is true only for a <detail> inside another <detail>. Link keys are allowed
    // only there, and master-key defaults to the same field names as key.
    DataBand parseDetail(bool nested)
    {
        DataBand d;
        d.line = line();
        d.scope = std::make_unique<ScopeDef>();
        d.scope->kind = ScopeDef::Kind::Detail;
        checkAttributes({"source", "key", "master-key"});
        d.source = attr("source");
        if (!isIdentifier(d.source)) malformed(m_file, line(), QStringLiteral("<detail> braucht das Attribut source (Name der Datenverbindung)"));
        d.keys = attr("key").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        d.masterKeys = has("master-key") ? attr("master-key").split(QLatin1Char(';'), Qt::SkipEmptyParts) : d.keys;
        for (auto& k : d.keys) k = k.trimmed();
        for (auto& k : d.masterKeys) k = k.trimmed();
        if (d.keys.size() != d.masterKeys.size())
            malformed(m_file, line(), QStringLiteral("<detail>: key und master-key brauchen gleich viele Felder"));
        if (!d.keys.isEmpty() && !nested)
            malformed(m_file, line(), QStringLiteral("key ist nur bei einem <detail> innerhalb eines anderen <detail> erlaubt"));
        const QString me = QStringLiteral("detail");
        m_current = me;
        while (nextChild()) {
            const auto n = m_xml.name();
            auto once = [&](std::unique_ptr<Band>& slot) {
                if (slot) malformed(m_file, line(), QStringLiteral("<%1> ist in <detail> doppelt").arg(n.toString()));
                // Only a detail's <header> is parsed as a detail header, which is what allows the
                // repeat attribute.
                slot = parseBand(d.scope.get(), false, n == QLatin1String("header"));
            };
            if (n == QLatin1String("header")) once(d.header);
            else if (n == QLatin1String("row")) once(d.row);
            else if (n == QLatin1String("footer")) once(d.footer);
            else if (n == QLatin1String("lookup")) d.lookups.push_back(parseLookup());
            else if (n == QLatin1String("group")) {
                // Groups must come before row and inner details, so a group that follows either of
                // them is rejected.
                if (d.row || !d.children.empty()) malformed(m_file, line(), QStringLiteral("<group> muss vor <row> und den inneren <detail> stehen"));
                d.groups.push_back(parseGroup());
            } else if (n == QLatin1String("detail")) d.children.push_back(parseDetail(true));
            else unexpected();
            m_current = me;
        }
        return d;
    }

    // Every group field must be a Connection.Field reference (allowParam is false), and at least
    // one is required. Header and footer may each appear once; a second one falls through to the
    // unknown-element error.
    Group parseGroup()
    {
        Group g;
        g.line = line();
        g.scope = std::make_unique<ScopeDef>();
        g.scope->kind = ScopeDef::Kind::Group;
        checkAttributes({"on", "new-page"});
        const QStringList on = attr("on").split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (on.isEmpty()) malformed(m_file, line(), QStringLiteral("<group> braucht das Attribut on (Verbindung.Feld)"));
        for (const auto& o : on) g.on.push_back(parseRef(o, line(), m_file, false));
        g.newPage = flag("new-page", false);
        m_current = QStringLiteral("group");
        while (nextChild()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("header") && !g.header) g.header = parseBand(g.scope.get(), false, false);
            else if (n == QLatin1String("footer") && !g.footer) g.footer = parseBand(g.scope.get(), false, false);
            else unexpected();
            m_current = QStringLiteral("group");
        }
        return g;
    }

    // The allowed attributes depend on the band type. Page bands accept first-page but not grow or
    // new-page, and only detail headers accept repeat. All flags are still read, so attributes
    // rejected for this band type keep their defaults.
    std::unique_ptr<Band> parseBand(ScopeDef* scope, bool pageBand, bool detailHeader)
    {
        auto b = std::make_unique<Band>();
        b->line = line();
        const QString name = m_xml.name().toString();
        if (pageBand) checkAttributes({"height", "first-page", "visible"});
        else if (detailHeader) checkAttributes({"height", "grow", "visible", "new-page", "repeat"});
        else checkAttributes({"height", "grow", "visible", "new-page"});
        b->height = required("height");
        if (b->height < 0) malformed(m_file, line(), QStringLiteral("height darf nicht negativ sein"));
        b->grow = flag("grow", false);
        b->newPageBefore = flag("new-page", false);
        b->repeat = flag("repeat", false);
        b->firstPage = flag("first-page", true);
        if (has("visible")) b->visible = parseCondition(attr("visible"), line(), m_file);
        // Bands do not nest, so setting m_scope here before the elements are read makes every
        // {sum}/{count} in this band register in the given scope.
        m_scope = scope;
        m_current = name;
        while (nextChild()) {
            b->elements.push_back(parseElement());
            m_current = name;
        }
        return b;
    }

    // Each style attribute is applied only when present, so the Element keeps its own defaults
    // otherwise.
    void styleAttributes(Element& e)
    {
        if (has("font")) e.family = attr("font");
        if (has("size")) e.size = num("size", 10);
        if (has("bold")) e.bold = parseCondition(attr("bold"), line(), m_file);
        if (has("italic")) e.italic = parseCondition(attr("italic"), line(), m_file);
        if (has("underline")) e.underline = parseCondition(attr("underline"), line(), m_file);
        if (has("color")) e.color = parseColor(attr("color"));
        if (has("rule-above")) e.ruleAbove = parseCondition(attr("rule-above"), line(), m_file);
        if (has("indent")) e.indent = parseNumberExpr(attr("indent"), line(), m_file);
        if (has("wrap")) e.wrap = flag("wrap", false);
        if (has("align")) {
            const QString a = attr("align").toLower();
            int h = AlignLeft;
            if (a == QLatin1String("right")) h = AlignRight;
            else if (a == QLatin1String("center")) h = AlignHCenter;
            else if (a != QLatin1String("left")) malformed(m_file, line(), QStringLiteral("align muss left, center oder right sein"));
            // Only the horizontal bits are replaced. For example, align="center" on
            // AlignLeft|AlignTop gives AlignHCenter|AlignTop, and the vertical part stays as it
            // was.
            e.align = (e.align & ~(AlignLeft | AlignRight | AlignHCenter)) | h;
        }
        if (has("valign")) {
            const QString a = attr("valign").toLower();
            int v = AlignTop;
            if (a == QLatin1String("bottom")) v = AlignBottom;
            else if (a == QLatin1String("middle")) v = AlignVCenter;
            else if (a != QLatin1String("top")) malformed(m_file, line(), QStringLiteral("valign muss top, middle oder bottom sein"));
            e.align = (e.align & ~(AlignTop | AlignBottom | AlignVCenter)) | v;
        }
    }

    // Accepts exactly #RRGGBB with surrounding blanks allowed and returns the six hex digits as
    // one value, so "#FF0000" gives 0xFF0000.
    unsigned parseColor(const QString& c)
    {
        static const QRegularExpression re(QStringLiteral("^#([0-9a-fA-F]{6})$"));
        const auto m = re.match(c.trimmed());
        if (!m.hasMatch()) malformed(m_file, line(), QStringLiteral("Farbe \"%1\" muss die Form #RRGGBB haben").arg(c));
        return m.captured(1).toUInt(nullptr, 16);
    }

    void box(Element& e)
    {
        e.x = required("x");
        e.y = required("y");
        e.w = required("w");
        e.h = required("h");
    }

    // Dispatches on the element name. Text, field, line, box and image each have their own
    // attribute whitelist and geometry rules, and any other name is rejected. The visible
    // condition is read before the whitelist check, which then accepts it for every kind.
    Element parseElement()
    {
        Element e;
        e.line = line();
        const auto n = m_xml.name();
        if (has("visible")) e.visible = parseCondition(attr("visible"), line(), m_file);
        if (n == QLatin1String("text")) {
            checkAttributes({"x", "y", "w", "h", "font", "size", "bold", "italic", "underline", "color", "visible",
                             "rule-above", "indent", "wrap", "align", "valign"});
            e.kind = ElementKind::Text;
            box(e);
            styleAttributes(e);
            // The line is taken before readElementText because reading moves the reader to the end
            // tag. Child elements inside <text> make the reader fail, and checkXml then reports
            // that failure.
            const int l = line();
            const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            checkXml();
            e.text = parseTemplate(content, l, m_scope, m_file);
            noteTemplate(e.text);
            return e;
        }
        if (n == QLatin1String("field")) {
            checkAttributes({"x", "y", "w", "h", "font", "size", "bold", "italic", "underline", "color", "visible",
                             "rule-above", "indent", "wrap", "align", "valign", "value", "format", "decimals",
                             "grouping", "currency", "year", "pattern", "zero", "true-text", "false-text"});
            e.kind = ElementKind::Text;
            box(e);
            styleAttributes(e);
            if (!has("value")) malformed(m_file, line(), QStringLiteral("<field> braucht das Attribut value (Verbindung.Feld)"));
            e.field = parseRef(attr("value"), line(), m_file);
            if (has("format") && !parseFormatWord(attr("format"), e.format))
                malformed(m_file, line(), QStringLiteral("unbekanntes Format \"%1\" (erlaubt: text, money, number, integer, date, bool)").arg(attr("format")));
            // The 2 passed to num is never used, because the attribute is known to be present.
            if (has("decimals")) e.format.decimals = static_cast<int>(num("decimals", 2));
            // The current format values serve as defaults, so currency="true" can override
            // money-plain, and leaving it out keeps whatever the format word set.
            e.format.grouping = flag("grouping", e.format.grouping);
            e.format.currency = flag("currency", e.format.currency);
            if (has("year")) parseYear(attr("year"), e.format.year, e.format.yearConst);
            if (has("pattern")) e.format.pattern = attr("pattern");
            if (has("true-text")) e.format.trueText = attr("true-text");
            if (has("false-text")) e.format.falseText = attr("false-text");
            if (has("zero")) {
                const QString z = attr("zero").trimmed().toLower();
                // show and hide build the same conditions that parseCondition returns for "true"
                // and "false". Any other value is parsed as a general condition.
                if (z == QLatin1String("show")) e.zero = Condition{};
                else if (z == QLatin1String("hide")) { e.zero = Condition{}; e.zero.negate = true; }
                else e.zero = parseCondition(attr("zero"), line(), m_file);
            }
            // Money, number and integer fields are right-aligned by default. This applies only
            // when no align attribute was given and the alignment still includes AlignLeft.
            if (e.align & AlignLeft && !has("align") &&
                (e.format.kind == Format::Kind::Money || e.format.kind == Format::Kind::Number || e.format.kind == Format::Kind::Integer))
                e.align = (e.align & ~AlignLeft) | AlignRight;
            if (nextChild()) unexpected();
            return e;
        }
        if (n == QLatin1String("line")) {
            checkAttributes({"x1", "y1", "x2", "y2", "width", "visible"});
            e.kind = ElementKind::Line;
            e.x = required("x1");
            e.y = required("y1");
            // Lines keep the start point in x/y and the offset to the end point in w/h, which can
            // be negative. For example, x1=50 and x2=10 give x=50 and w=-40.
            e.w = required("x2") - e.x;
            e.h = required("y2") - e.y;
            e.lineWidth = num("width", 0.2);
            if (nextChild()) unexpected();
            return e;
        }
        if (n == QLatin1String("box")) {
            checkAttributes({"x", "y", "w", "h", "width", "fill", "visible"});
            e.kind = ElementKind::Box;
            box(e);
            e.lineWidth = num("width", 0.2);
            if (has("fill")) { e.fill = true; e.fillColor = parseColor(attr("fill")); }
            if (nextChild()) unexpected();
            return e;
        }
        if (n == QLatin1String("image")) {
            checkAttributes({"x", "y", "w", "h", "file", "keep-aspect", "visible"});
            e.kind = ElementKind::Image;
            box(e);
            e.image = attr("file");
            // Image names must be non-empty and contain no "..". Each distinct name is listed once
            // on the report.
            if (e.image.isEmpty() || e.image.contains(QLatin1String("..")))
                malformed(m_file, line(), QStringLiteral("<image> braucht das Attribut file (Dateiname im Ordner Images)"));
            e.keepAspect = flag("keep-aspect", true);
            if (!m_report->images.contains(e.image)) m_report->images.push_back(e.image);
            if (nextChild()) unexpected();
            return e;
        }
        unexpected();
    }

    // Marks the report as needing the total page count whenever a template contains {pages}.
    void noteTemplate(const Template& t)
    {
        for (const auto& p : t.parts)
            if (p.kind == TemplatePart::Kind::Pages) m_report->usesPageCount = true;
    }

    QXmlStreamReader m_xml;
    QString m_file;
    QString m_current;
    ReportLayout* m_report = nullptr;
    ScopeDef* m_scope = nullptr;
};

}  // namespace

// Turns the text into a list of literal and placeholder parts. Whitespace runs collapse to one
// blank, {{ and }} stand for literal braces, and a lone } is an error. For example, "Seite {page}
// von {pages}" gives literal "Seite ", Page, literal " von ", Pages.
Template parseTemplate(const QString& text, int line, ScopeDef* scope, const QString& file)
{
    Template t;
    QString lit;
    auto flush = [&] {
        if (!lit.isEmpty()) {
            TemplatePart p;
            p.literal = lit;
            t.parts.push_back(std::move(p));
            lit.clear();
        }
    };
    // Whitespace: runs of blanks, tabs and line breaks become one blank; ends are trimmed.
    const QString src = text.simplified();
    for (qsizetype i = 0; i < src.size(); ++i) {
        const QChar c = src[i];
        if (c == QLatin1Char('}')) {
            if (i + 1 < src.size() && src[i + 1] == QLatin1Char('}')) { lit += c; ++i; continue; }
            malformed(file, line, QStringLiteral("einzelnes \"}\" im Text (als Zeichen \"}}\" schreiben)"));
        }
        if (c != QLatin1Char('{')) { lit += c; continue; }
        if (i + 1 < src.size() && src[i + 1] == QLatin1Char('{')) { lit += c; ++i; continue; }
        // The placeholder ends at the first following }, so a placeholder cannot itself contain a
        // brace.
        const qsizetype end = src.indexOf(QLatin1Char('}'), i + 1);
        if (end < 0) malformed(file, line, QStringLiteral("\"{\" ohne schließendes \"}\""));
        const QString inner = src.mid(i + 1, end - i - 1).trimmed();
        i = end;
        flush();
        TemplatePart p;
        QStringList bits = inner.split(QLatin1Char(':'));
        const QString head = bits.value(0).trimmed();
        const QString lower = head.toLower();
        // Keywords count only without a colon. For example, {page:money} falls through to the
        // field branch, is parsed as the parameter "page", and is then rejected because parameters
        // take no format.
        if (bits.size() == 1 && lower == QLatin1String("page")) p.kind = TemplatePart::Kind::Page;
        else if (bits.size() == 1 && lower == QLatin1String("pages")) p.kind = TemplatePart::Kind::Pages;
        else if (bits.size() == 1 && lower == QLatin1String("date")) p.kind = TemplatePart::Kind::Date;
        else if (bits.size() == 1 && lower == QLatin1String("time")) p.kind = TemplatePart::Kind::Time;
        else if (bits.size() == 1 && lower == QLatin1String("report")) p.kind = TemplatePart::Kind::ReportName;
        else if (lower == QLatin1String("sum") || lower == QLatin1String("count")) {
            const bool count = lower == QLatin1String("count");
            if (bits.size() < 2) malformed(file, line, QStringLiteral("{%1} braucht einen Feldbezug").arg(inner));
            p.kind = count ? TemplatePart::Kind::Count : TemplatePart::Kind::Sum;
            // {count:Conn} takes only a connection name. {sum:Conn.Field:fmt} needs a full field
            // reference and accepts one optional format word.
            if (count) {
                p.ref.conn = bits[1].trimmed();
                p.ref.line = line;
                if (!isIdentifier(p.ref.conn)) malformed(file, line, QStringLiteral("{%1}: count braucht den Namen einer Datenverbindung").arg(inner));
            } else {
                p.ref = parseRef(bits[1], line, file, false);
                if (bits.size() > 2 && !parseFormatWord(bits[2], p.format))
                    malformed(file, line, QStringLiteral("unbekanntes Format \"%1\"").arg(bits[2]));
                if (bits.size() > 3) malformed(file, line, QStringLiteral("zu viele \":\" in {%1}").arg(inner));
            }
            // Aggregates need a scope to count in, and without one the placeholder is refused.
            // Each aggregate is appended to the scope, and its index is kept in slot so the part
            // can find its value later.
            if (!scope) malformed(file, line, QStringLiteral("{%1} ist hier nicht erlaubt").arg(inner));
            AggregateDef a;
            a.count = count;
            a.ref = p.ref;
            p.scope = scope;
            p.slot = static_cast<int>(scope->aggregates.size());
            scope->aggregates.push_back(a);
        } else {
            p.ref = parseRef(head, line, file);
            p.kind = p.ref.isParam() ? TemplatePart::Kind::Param : TemplatePart::Kind::Field;
            if (bits.size() > 1) {
                if (p.ref.isParam()) malformed(file, line, QStringLiteral("Parameter {%1} haben kein Format").arg(head));
                if (!parseFormatWord(bits[1], p.format)) malformed(file, line, QStringLiteral("unbekanntes Format \"%1\"").arg(bits[1]));
            }
            if (bits.size() > 2) malformed(file, line, QStringLiteral("zu viele \":\" in {%1}").arg(inner));
        }
        t.parts.push_back(std::move(p));
    }
    flush();
    return t;
}

// An empty scope is not involved here: "true" and "false" become constant conditions, and any
// other text becomes a reference condition. A leading "!" or "not " negates it. For example,
// "!Kunde.Rabatt >= 5" gives negate, ref Kunde.Rabatt, op Ge and literal "5".
Condition parseCondition(const QString& textIn, int line, const QString& file)
{
    Condition c;
    QString text = textIn.trimmed();
    const QString lower = text.toLower();
    if (lower == QLatin1String("true")) return c;
    if (lower == QLatin1String("false")) { c.negate = true; return c; }
    c.constant = false;
    // The two-character operators are listed before the one-character ones, so "a<=5" is read as
    // <= and not as < followed by "=5".
    static const QRegularExpression cmp(QStringLiteral("^([\\w.]+)\\s*(<>|<=|>=|=|<|>)\\s*(.+)$"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    if (text.startsWith(QLatin1Char('!'))) { c.negate = true; text = text.mid(1).trimmed(); }
    else if (lower.startsWith(QLatin1String("not "))) { c.negate = true; text = text.mid(4).trimmed(); }
    if (auto m = cmp.match(text); m.hasMatch()) {
        c.ref = parseRef(m.captured(1), line, file);
        const QString op = m.captured(2);
        c.op = op == QLatin1String("=") ? Condition::Op::Eq : op == QLatin1String("<>") ? Condition::Op::Ne
             : op == QLatin1String("<") ? Condition::Op::Lt : op == QLatin1String(">") ? Condition::Op::Gt
             : op == QLatin1String("<=") ? Condition::Op::Le : Condition::Op::Ge;
        // One pair of surrounding single quotes is removed, so 'A' compares against A. Unquoted
        // literals are kept as written.
        QString lit = m.captured(3).trimmed();
        if (lit.size() >= 2 && lit.startsWith(QLatin1Char('\'')) && lit.endsWith(QLatin1Char('\'')))
            lit = lit.mid(1, lit.size() - 2);
        c.literal = lit;
        return c;
    }
    // With no comparison, the reference itself is the test.
    c.op = Condition::Op::Truthy;
    c.ref = parseRef(text, line, file);
    return c;
}

std::unique_ptr<ReportProject> parseProject(const QByteArray& xml, const QString& fileName)
{
    Parser p(xml, fileName);
    return p.run();
}

// Existence is checked separately from opening so that a missing file and an unreadable file
// produce different messages.
std::unique_ptr<ReportProject> loadProject(const QString& path)
{
    QFile f(path);
    if (!QFileInfo(path).isFile())
        throw ReportError(QStringLiteral("Die Reportdatei \"%1\" wurde nicht gefunden.").arg(path));
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Die Reportdatei \"%1\" kann nicht gelesen werden: %2").arg(path, f.errorString()));
    return parseProject(f.readAll(), path);
}

}  // namespace lumo::print
