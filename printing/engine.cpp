/*
 * Prints report layouts from named data connections. ReportJob holds the report and image folders,
 * the project, the connections and the parameters. prepare() loads a layout and checks it; run()
 * binds a Runner, brackets its work with beginRun and endRun on every connection, and makes one or
 * two passes. Runner::bind resolves every field reference once into a cache and throws ReportError
 * on unknown names or files. Each pass builds key indexes, walks the details recursively, places
 * bands onto pages and hands each finished page to a PageSink, while sums and counts live in a
 * stack of scopes pushed and popped as report, page, detail and group begin and end.
 */
#include "printing/engine.h"

#include "printing/format.h"
#include "printing/layout_parser.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <functional>
#include <unordered_map>

namespace lumo::print {

ReportJob::ReportJob(const QString& installationFolder) { setInstallationFolder(installationFolder); }
ReportJob::~ReportJob() = default;

void ReportJob::setInstallationFolder(const QString& folder)
{
    // Reports and Images are subfolders of the installation folder.
    const QDir d(folder);
    m_reportFolder = d.filePath(QStringLiteral("Reports"));
    m_imageFolder = d.filePath(QStringLiteral("Images"));
}

void ReportJob::setProjectFile(const QString& fileName)
{
    // Leading backslashes are stripped, and such a name is always taken relative to the Reports
    // folder: "\Liste.rpt" gives "<installation>/Reports/Liste.rpt". An absolute path without a
    // leading backslash is used as it is.
    QString f = fileName;
    while (f.startsWith(QLatin1Char('\\'))) f.remove(0, 1);
    m_projectPath = QFileInfo(fileName).isAbsolute() && !fileName.startsWith(QLatin1Char('\\'))
                        ? fileName
                        : QDir(m_reportFolder).filePath(f);
    // Dropping the loaded project makes the next prepare() load from the new path.
    m_project.reset();
}

void ReportJob::setProject(std::shared_ptr<const ReportProject> project)
{
    m_project = std::move(project);
    // The path follows the project's own file, and is empty when the project is cleared.
    m_projectPath = m_project ? m_project->file : QString();
}

void ReportJob::setConnection(const QString& name, DataSource* source)
{
    // Names are stored in lower case so lookups ignore case; m_connNames keeps the spelling as
    // given.
    m_conns.insert(name.toLower(), source);
    m_connNames.insert(name.toLower(), name);
}

void ReportJob::adoptConnection(const QString& name, std::unique_ptr<DataSource> source)
{
    setConnection(name, source.get());
    // The job keeps the adopted source alive, so the pointer registered above stays valid for the
    // job's lifetime.
    m_owned.push_back(std::move(source));
}

void ReportJob::removeConnection(const QString& name)
{
    m_conns.remove(name.toLower());
    m_connNames.remove(name.toLower());
}

// An unknown name gives nullptr.
DataSource* ReportJob::connection(const QString& name) const { return m_conns.value(name.toLower(), nullptr); }

// ---------------------------------------------------------------------------------------
// Runner: one pass of one report.

namespace {

// A bound reference reads from one of two things: a connection, or the row a lookup found. field
// is the column index in that source.
struct Resolved {
    DataSource* source = nullptr;  // a connection
    int lookup = -1;               // or a lookup (index into Runner::m_lookups)
    int field = -1;
};

// Runtime state of one lookup. index maps a joined key to the first row with that key, and row
// holds a copy of every field of the row last found.
struct LookupState {
    const Lookup* def = nullptr;
    DataSource* source = nullptr;
    std::vector<int> keyFields;
    QHash<QString, Bookmark> index;
    bool walked = false;           // the source is also walked by a detail
    bool keyed = false;            // rows are found by key (DataSource::findKey), not indexed
    std::vector<Value> row;        // the row found, or empty
};

// One sum or count. n counts every row seen, including rows whose value is Null. kind decides the
// form of the result.
struct Acc {
    DataSource* source = nullptr;
    int field = -1;
    bool count = false;
    std::int64_t iSum = 0;   // integer and money sums stay exact
    double fSum = 0;
    Value::Kind kind = Value::Kind::Null;
    std::int64_t n = 0;
};

struct ScopeInst {
    const ScopeDef* def = nullptr;
    std::vector<Acc> acc;
};

// Each key part is followed by the 0x1f separator, so ("a","bc") and ("ab","c") give different
// keys. keyText makes integer 3 and float 3.0 equal.
QString joinKey(const std::vector<Value>& vals)
{
    QString k;
    for (const auto& v : vals) { k += v.keyText(); k += QChar(0x1f); }
    return k;
}

}  // namespace

// Runs one layout. bind() must come before beginSources() and pass(), and the same Runner may make
// several passes, keeping its cached indexes between them.
class Runner {
public:
    Runner(ReportJob& job, const ReportProject& project, const ReportLayout& report)
        : m_job(job), m_project(project), m_r(report) {}

    // Checks every reference of the layout. Throws ReportError.
    void bind();
    void beginSources();
    void endSources();
    // One pass; `total` is the page count to print for {pages} (0 when unknown).
    int pass(PageSink& sink, int total, bool announce);

private:
    // Every binding error names the report file, the report and the layout line.
    [[noreturn]] void refError(int line, const QString& what) const
    {
        throw ReportError(QStringLiteral("Reportdatei \"%1\", Report \"%2\", Zeile %3: %4")
                              .arg(m_project.file, m_r.name).arg(line).arg(what));
    }
    DataSource* conn(const QString& name, int line) const;
    Resolved resolve(const Ref& ref);
    const Resolved& resolved(const Ref& ref);
    void bindTemplate(const Template& t);
    void bindCondition(const Condition& c) { if (!c.constant) resolve(c.ref); }
    void bindElement(const Element& e);
    void bindBand(const Band* b);
    void bindDetail(const DataBand& d, const DataBand* parent);
    void bindLookup(const Lookup& l);
    void bindScope(const ScopeDef* s);

    Value value(const Ref& ref);
    bool test(const Condition& c);
    int yearFor(const Format& f);
    QString eval(const Template& t);
    double number(const NumberExpr& e);

    void evalLookup(LookupState& l);
    void evalLookups(const std::vector<Lookup>& ls);
    void buildIndexes();

    ScopeInst makeScope(const ScopeDef* def);
    void accumulate(DataSource* src, bool pageScope);

    void startPage();
    void finishPage();
    void newPage() { finishPage(); startPage(); }
    double bandHeight(const Band& b);
    void place(const Band& b, double top, double height);
    bool emitBand(const Band* b, DataSource* rowSource = nullptr);
    void runDetail(const DataBand& d, const DataBand* parent);

    ReportJob& m_job;
    const ReportProject& m_project;
    const ReportLayout& m_r;
    const TextMeasurer* m_measurer = nullptr;

    QHash<QString, Resolved> m_refs;     // "conn.field" lower-case -> resolved
    QHash<QString, int> m_lookupByAlias; // alias lower-case -> index
    std::vector<LookupState> m_lookups;
    // All bookmarks per joined key, for each linked detail that is indexed by walking its source.
    std::unordered_map<const DataBand*, QHash<QString, std::vector<Bookmark>>> m_detailIndex;
    // Field indexes in the master connection, one per key of the linked detail.
    std::unordered_map<const DataBand*, std::vector<int>> m_masterKeyFields;
    // Linked details whose source finds rows by key (DataSource::findRows): their key fields.
    std::unordered_map<const DataBand*, std::vector<int>> m_keyedDetails;
    // Zeroed accumulators of each scope, copied into a fresh ScopeInst whenever the scope opens.
    std::unordered_map<const ScopeDef*, std::vector<Acc>> m_scopeTemplates;
    // Sources walked by some detail. A lookup on one of them must give back the detail's position.
    QSet<DataSource*> m_walked;
    // Each distinct connection once, even when it is registered under two names, so beginRun and
    // endRun run once per source.
    std::vector<DataSource*> m_used;

    // pass state
    PageSink* m_sink = nullptr;
    int m_total = 0;
    int m_pageNo = 0;
    bool m_pageOpen = false;
    Page m_page;
    // m_y is the next free vertical position on the page. The body runs from m_bodyTop to
    // m_bodyBottom, and the page footer sits below the body.
    double m_y = 0, m_bodyTop = 0, m_bodyBottom = 0;
    // Set once a body band is placed. A page break happens only on a page that already has body
    // content.
    bool m_bodyContent = false;
    // Offset added to every placed element: the layout's offset plus the job's offset.
    double m_ox = 0, m_oy = 0;
    int m_year = 0;
    std::vector<ScopeInst> m_scopes;     // active scopes (report first, page second)
    // Details currently running, outermost first. Their repeating headers are drawn again on each
    // continuation page.
    std::vector<const DataBand*> m_activeDetails;
    QString m_date, m_time;
};

DataSource* Runner::conn(const QString& name, int line) const
{
    DataSource* s = m_job.connection(name);
    if (!s) refError(line, QStringLiteral("Die Datenverbindung \"%1\" ist nicht zugeordnet.").arg(name));
    return s;
}

// Parameters are not bound. Results are cached under the lower-case reference text. A lookup alias
// takes precedence over a connection name, and the field index is taken in the lookup's source. An
// unknown field throws.
Resolved Runner::resolve(const Ref& ref)
{
    if (ref.isParam()) return {};
    const QString key = ref.text().toLower();
    if (auto it = m_refs.find(key); it != m_refs.end()) return *it;
    Resolved r;
    DataSource* src = nullptr;
    if (auto li = m_lookupByAlias.find(ref.conn.toLower()); li != m_lookupByAlias.end()) {
        r.lookup = *li;
        src = m_lookups[static_cast<std::size_t>(*li)].source;
    } else {
        src = conn(ref.conn, ref.line);
        r.source = src;
    }
    r.field = src->fieldIndex(ref.field);
    if (r.field < 0)
        refError(ref.line, QStringLiteral("Das Feld \"%1\" gibt es in der Datenverbindung \"%2\" (Tabelle %3) nicht.")
                               .arg(ref.field, ref.conn, src->sourceName()));
    m_refs.insert(key, r);
    return r;
}

// An unbound reference, such as a parameter, gets an empty Resolved with no source and no lookup,
// which value() reads as Null.
const Resolved& Runner::resolved(const Ref& ref)
{
    static const Resolved none;
    auto it = m_refs.constFind(ref.text().toLower());
    return it == m_refs.constEnd() ? none : *it;
}

void Runner::bindTemplate(const Template& t)
{
    for (const auto& p : t.parts) {
        if (p.kind == TemplatePart::Kind::Field) resolve(p.ref);
        // A field's format may take its year from another field, which has to be bound as well.
        if (p.kind == TemplatePart::Kind::Field && p.format.year) resolve(*p.format.year);
    }
}

void Runner::bindElement(const Element& e)
{
    bindTemplate(e.text);
    if (e.field) resolve(*e.field);
    if (e.format.year) resolve(*e.format.year);
    bindCondition(e.zero);
    bindCondition(e.visible);
    // Style conditions are optional and bound only when present.
    for (const auto* c : {&e.bold, &e.italic, &e.underline, &e.ruleAbove})
        if (*c) bindCondition(**c);
    if (e.indent && !e.indent->isConst) resolve(e.indent->ref);
    if (e.kind == ElementKind::Image) {
        // A missing image fails at bind time, before any page is produced.
        const QString path = QDir(m_job.imageFolder()).filePath(e.image);
        if (!QFileInfo(path).isFile()) refError(e.line, QStringLiteral("Das Bild \"%1\" wurde nicht gefunden.").arg(path));
    }
}

void Runner::bindBand(const Band* b)
{
    if (!b) return;
    bindCondition(b->visible);
    for (const auto& e : b->elements) bindElement(e);
}

// Builds the zeroed accumulators of a scope. Sums over a lookup alias are refused. A sum takes the
// field's kind from the source when it is numeric, so an empty money sum still prints as money.
void Runner::bindScope(const ScopeDef* s)
{
    std::vector<Acc> accs;
    for (const auto& a : s->aggregates) {
        Acc acc;
        acc.count = a.count;
        if (m_lookupByAlias.contains(a.ref.conn.toLower()))
            refError(a.ref.line, QStringLiteral("Summen und Zähler gehen nur über Datenverbindungen, nicht über \"%1\".").arg(a.ref.conn));
        acc.source = conn(a.ref.conn, a.ref.line);
        if (!a.count) {
            acc.field = resolve(a.ref).field;
            const Value::Kind k = acc.source->fieldKind(acc.field);
            if (k == Value::Kind::Money || k == Value::Kind::Float || k == Value::Kind::Integer) acc.kind = k;
        }
        accs.push_back(acc);
    }
    m_scopeTemplates[s] = std::move(accs);
}

void Runner::bindLookup(const Lookup& l)
{
    // An alias must differ from every other lookup alias and from every connection name, ignoring
    // case.
    if (m_lookupByAlias.contains(l.alias.toLower()) || m_job.connection(l.alias))
        refError(l.line, QStringLiteral("Der Name \"%1\" ist schon vergeben.").arg(l.alias));
    LookupState st;
    st.def = &l;
    st.source = conn(l.source, l.line);
    for (const auto& k : l.keys) {
        const int f = st.source->fieldIndex(k);
        if (f < 0) refError(l.line, QStringLiteral("Das Feld \"%1\" gibt es in der Datenverbindung \"%2\" (Tabelle %3) nicht.").arg(k, l.source, st.source->sourceName()));
        st.keyFields.push_back(f);
    }
    m_lookupByAlias.insert(l.alias.toLower(), static_cast<int>(m_lookups.size()));
    m_lookups.push_back(std::move(st));
}

void Runner::bindDetail(const DataBand& d, const DataBand* parent)
{
    DataSource* src = conn(d.source, d.line);
    // Recorded so that lookups on the same source give back this detail's position after jumping.
    m_walked.insert(src);
    // A detail with keys is linked to its parent: keys[i] in its own source pairs with
    // masterKeys[i] in the parent's source, and the two sources must differ.
    if (!d.keys.isEmpty()) {
        DataSource* master = conn(parent->source, parent->line);
        if (master == src) refError(d.line, QStringLiteral("Ein verknüpftes <detail> braucht eine andere Datenverbindung als das äußere."));
        std::vector<int> mk;
        for (int i = 0; i < d.keys.size(); ++i) {
            // The detail's own key fields are only checked here; their indexes are taken again
            // when the indexes are built.
            if (src->fieldIndex(d.keys[i]) < 0)
                refError(d.line, QStringLiteral("Das Feld \"%1\" gibt es in der Datenverbindung \"%2\" (Tabelle %3) nicht.").arg(d.keys[i], d.source, src->sourceName()));
            const int f = master->fieldIndex(d.masterKeys[i]);
            if (f < 0)
                refError(d.line, QStringLiteral("Das Feld \"%1\" gibt es in der Datenverbindung \"%2\" (Tabelle %3) nicht.").arg(d.masterKeys[i], parent->source, master->sourceName()));
            mk.push_back(f);
        }
        m_masterKeyFields[&d] = std::move(mk);
    }
    for (const auto& l : d.lookups)
        for (const auto& v : l.values) resolve(v);
    for (const auto& g : d.groups) {
        for (const auto& o : g.on) resolve(o);
        bindBand(g.header.get());
        bindBand(g.footer.get());
        bindScope(g.scope.get());
    }
    bindBand(d.header.get());
    bindBand(d.row.get());
    bindBand(d.footer.get());
    bindScope(d.scope.get());
    for (const auto& c : d.children) bindDetail(c, &d);
}

void Runner::bind()
{
    m_measurer = m_job.m_measurer ? m_job.m_measurer : &defaultTextMeasurer();
    // Lookups first: their aliases may be used anywhere.
    for (const auto& l : m_r.lookups) bindLookup(l);
    std::function<void(const DataBand&)> lookups = [&](const DataBand& d) {
        for (const auto& l : d.lookups) bindLookup(l);
        for (const auto& c : d.children) lookups(c);
    };
    for (const auto& d : m_r.details) lookups(d);
    // The key values of report-level lookups are resolved only after every alias is known, so they
    // may refer to other lookups.
    for (const auto& l : m_r.lookups)
        for (const auto& v : l.values) resolve(v);
    for (const auto& d : m_r.details) bindDetail(d, nullptr);
    for (const auto* b : {m_r.pageHeader.get(), m_r.pageFooter.get(), m_r.reportHeader.get(), m_r.reportFooter.get()})
        bindBand(b);
    bindScope(m_r.reportScope.get());
    bindScope(m_r.pageScope.get());
    if (m_r.year) resolve(*m_r.year);
    if (!m_r.offsetX.isConst) resolve(m_r.offsetX.ref);
    if (!m_r.offsetY.isConst) resolve(m_r.offsetY.ref);
    // Only possible once every detail is bound and m_walked is complete.
    for (auto& l : m_lookups) l.walked = m_walked.contains(l.source);

    // The list covers every registered connection, including ones the layout never reads.
    QSet<DataSource*> seen;
    for (auto it = m_job.m_conns.cbegin(); it != m_job.m_conns.cend(); ++it)
        if (it.value() && !seen.contains(it.value())) { seen.insert(it.value()); m_used.push_back(it.value()); }
}

void Runner::beginSources()
{
    for (auto* s : m_used) s->beginRun();
}

void Runner::endSources()
{
    for (auto* s : m_used) s->endRun();
}

void Runner::buildIndexes()
{
    // Lookups and linked details find their rows through an index of key -> row,
    // built once per run by walking the source (the caller's position is given back at the end).
    for (auto& l : m_lookups) {
        // An index or a keyed mark left by an earlier pass is reused. A lookup whose source has no
        // rows gets an empty index and is walked again.
        if (!l.index.isEmpty() || l.keyed) continue;
        DataSource* s = l.source;
        // A source that finds rows by key needs no index: a one-person report reads one row
        // per lookup instead of the whole table.
        if (s->findKey(l.keyFields, std::vector<Value>(l.keyFields.size())).has_value()) {
            l.keyed = true;
            continue;
        }
        for (s->first(); !s->eof(); s->next()) {
            std::vector<Value> k;
            for (int f : l.keyFields) k.push_back(s->value(f));
            const QString key = joinKey(k);
            // When several rows share a key, the first in view order wins.
            if (!l.index.contains(key)) l.index.insert(key, s->bookmark());
        }
    }
    std::function<void(const DataBand&)> detail = [&](const DataBand& d) {
        // The find check keeps a second pass from building the index again.
        if (!d.keys.isEmpty() && m_detailIndex.find(&d) == m_detailIndex.end()) {
            DataSource* s = m_job.connection(d.source);
            std::vector<int> kf;
            for (const auto& k : d.keys) kf.push_back(s->fieldIndex(k));
            auto& idx = m_detailIndex[&d];
            // A source that finds its rows by key is asked per master row: a one-person
            // report reads that person's rows instead of the whole table.
            if (s->findRows(kf, std::vector<Value>(kf.size())).has_value()) {
                m_keyedDetails[&d] = std::move(kf);
            } else {
                for (s->first(); !s->eof(); s->next()) {
                    std::vector<Value> k;
                    for (int f : kf) k.push_back(s->value(f));
                    // Every row of a key is kept, in view order.
                    idx[joinKey(k)].push_back(s->bookmark());
                }
            }
        }
        for (const auto& c : d.children) detail(c);
    };
    for (const auto& d : m_r.details) detail(d);
}

Value Runner::value(const Ref& ref)
{
    // A parameter reads as text from the job's parameters, and a missing one is empty text.
    if (ref.isParam()) return Value::text(m_job.m_params.value(ref.field));
    const Resolved& r = resolved(ref);
    if (r.lookup >= 0) {
        const auto& row = m_lookups[static_cast<std::size_t>(r.lookup)].row;
        // A lookup that found no row has an empty row, so each of its fields reads as Null.
        return static_cast<std::size_t>(r.field) < row.size() ? row[static_cast<std::size_t>(r.field)] : Value{};
    }
    // An unbound reference or a source at eof reads as Null.
    if (!r.source || r.source->eof()) return {};
    return r.source->value(r.field);
}

bool Runner::test(const Condition& c)
{
    // A constant condition is true unless it is negated.
    if (c.op == Condition::Op::Const) return !c.negate;
    const Value v = value(c.ref);
    bool result = false;
    if (c.op == Condition::Op::Truthy) {
        result = v.truthy();
    } else {
        int cmp = 0;
        double a = 0, b = 0;
        const QString litUpper = c.literal.toUpper();
        // A Bool against TRUE or FALSE compares as 1 or 0: true against FALSE gives 1 - 0 = 1, so
        // Gt and Ne hold.
        if (v.kind == Value::Kind::Bool && (litUpper == QLatin1String("TRUE") || litUpper == QLatin1String("FALSE"))) {
            cmp = (v.i != 0) - (litUpper == QLatin1String("TRUE") ? 1 : 0);
        } else if (v.kind != Value::Kind::Text && v.kind != Value::Kind::Date &&
                   Value::text(c.literal).toNumber(&b) && (v.isNull() || v.toNumber(&a))) {
            // The numeric path applies when the value is not text or a date and the literal parses
            // as a number. A Null value keeps a = 0, so Null = "0" holds.
            cmp = a < b ? -1 : a > b ? 1 : 0;
        } else {
            // Otherwise the value is compared as a string, case-sensitively. Non-text values are
            // formatted with the default Format for this.
            const QString s = v.kind == Value::Kind::Text || v.kind == Value::Kind::Date ? v.s : formatValue(v, Format{}, 2002);
            cmp = QString::compare(s, c.literal);
            cmp = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
        }
        switch (c.op) {
        case Condition::Op::Eq: result = cmp == 0; break;
        case Condition::Op::Ne: result = cmp != 0; break;
        case Condition::Op::Lt: result = cmp < 0; break;
        case Condition::Op::Gt: result = cmp > 0; break;
        case Condition::Op::Le: result = cmp <= 0; break;
        case Condition::Op::Ge: result = cmp >= 0; break;
        default: break;
        }
    }
    return result != c.negate;
}

double Runner::number(const NumberExpr& e)
{
    // A value that is not numeric counts as 0.
    if (e.isConst) return e.value;
    double d = 0;
    return value(e.ref).toNumber(&d) ? d : 0.0;
}

int Runner::yearFor(const Format& f)
{
    // The year comes from a constant first, then from a positive number in the year field, and
    // otherwise from the run's year.
    if (f.yearConst) return *f.yearConst;
    if (f.year) {
        double d = 0;
        if (value(*f.year).toNumber(&d) && d > 0) return static_cast<int>(d);
    }
    return m_year;
}

QString Runner::eval(const Template& t)
{
    QString out;
    for (const auto& p : t.parts) {
        switch (p.kind) {
        case TemplatePart::Kind::Literal: out += p.literal; break;
        case TemplatePart::Kind::Param: out += m_job.m_params.value(p.ref.field); break;
        case TemplatePart::Kind::Field: out += formatValue(value(p.ref), p.format, yearFor(p.format)); break;
        case TemplatePart::Kind::Page: out += QString::number(m_pageNo); break;
        // With the total unknown, as on the counting pass, {pages} prints the current page number.
        case TemplatePart::Kind::Pages: out += QString::number(m_total > 0 ? m_total : m_pageNo); break;
        case TemplatePart::Kind::Date: out += m_date; break;
        case TemplatePart::Kind::Time: out += m_time; break;
        case TemplatePart::Kind::ReportName: out += m_r.title; break;
        case TemplatePart::Kind::Sum:
        case TemplatePart::Kind::Count: {
            const Acc* a = nullptr;
            // The search runs from the innermost scope outward, so the nearest open instance of
            // the sum's scope supplies the slot.
            for (auto it = m_scopes.rbegin(); it != m_scopes.rend() && !a; ++it)
                if (it->def == p.scope) a = &it->acc[static_cast<std::size_t>(p.slot)];
            // A count whose scope is not open prints 0.
            if (p.kind == TemplatePart::Kind::Count) { out += QString::number(a ? a->n : 0); break; }
            Value v = Value::integer(0);
            // A sum whose scope is not open prints as integer 0.
            if (a && a->kind == Value::Kind::Money) v = Value::money(a->iSum);
            else if (a && a->kind == Value::Kind::Float) v = Value::real(a->fSum);
            else if (a) v = Value::integer(a->iSum);
            Format f = p.format;
            // A raw money sum prints in money format.
            if (f.kind == Format::Kind::Raw && v.kind == Value::Kind::Money) f.kind = Format::Kind::Money;
            out += formatValue(v, f, yearFor(f));
            break;
        }
        }
    }
    return out;
}

void Runner::evalLookup(LookupState& l)
{
    std::vector<Value> k;
    for (const auto& r : l.def->values) k.push_back(value(r));
    l.row.clear();
    DataSource* s = l.source;
    // Only a source that a detail also walks needs its position back, and not at eof, where there
    // is no row to return to.
    const bool restore = l.walked && !s->eof();
    const Bookmark back = restore ? s->bookmark() : 0;
    if (l.keyed) {
        const auto hit = s->findKey(l.keyFields, k);
        // When no row is found, row stays empty and the source is put back where it was.
        if (!hit || !hit->found) {
            if (restore) s->gotoBookmark(back);
            return;
        }
    } else {
        auto it = l.index.constFind(joinKey(k));
        // On an index miss the source was not moved, so nothing needs restoring.
        if (it == l.index.constEnd() || !s->gotoBookmark(*it)) return;
    }
    // The whole row is copied, so later reads of the alias do not depend on where the cursor is.
    const int n = static_cast<int>(s->fieldNames().size());
    l.row.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) l.row.push_back(s->value(i));
    if (restore) s->gotoBookmark(back);
}

void Runner::evalLookups(const std::vector<Lookup>& ls)
{
    // bind() registered every alias, so the lookup always exists here.
    for (const auto& l : ls) evalLookup(m_lookups[static_cast<std::size_t>(m_lookupByAlias.value(l.alias.toLower()))]);
}

ScopeInst Runner::makeScope(const ScopeDef* def)
{
    ScopeInst s;
    s.def = def;
    // A fresh copy of the zeroed accumulators, so each opening of a scope starts from zero.
    s.acc = m_scopeTemplates[def];
    return s;
}

void Runner::accumulate(DataSource* src, bool pageScope)
{
    // Integer and money sums are kept exact in iSum; fSum holds every number as double.
    // The result is money when a money value was added, float when a float was, else integer.
    for (auto& s : m_scopes) {
        // Page scopes are fed when a band is emitted, after any page break, so a row is counted on
        // the page it lands on. All other scopes are fed as the row is read.
        if ((s.def->kind == ScopeDef::Kind::Page) != pageScope) continue;
        for (auto& a : s.acc) {
            if (a.source != src) continue;
            // The count goes up for every row of the source, even when the value is Null.
            ++a.n;
            if (a.count) continue;
            const Value v = src->value(a.field);
            double d = 0;
            switch (v.kind) {
            case Value::Kind::Null: break;
            case Value::Kind::Money:
                // Once a float has been added the sum stays float; otherwise it becomes money.
                if (a.kind != Value::Kind::Float) a.kind = Value::Kind::Money;
                a.iSum += v.i;
                a.fSum += static_cast<double>(v.i) / 10000.0;
                break;
            case Value::Kind::Integer:
            case Value::Kind::Bool:
                if (a.kind == Value::Kind::Null) a.kind = Value::Kind::Integer;
                // Into a money sum an integer is scaled first: 1.50 (15000) plus integer 2 gives
                // 15000 + 20000 = 35000, that is 3.50.
                a.iSum += a.kind == Value::Kind::Money ? v.i * 10000 : v.i;
                a.fSum += static_cast<double>(v.i);
                break;
            default:
                // Floats, text and dates are added only when they parse as numbers, and they make
                // the sum a float.
                if (v.toNumber(&d)) { a.kind = Value::Kind::Float; a.fSum += d; }
            }
        }
    }
}

// A growing band is at least its set height and grows to fit each visible wrapped text, measured
// at its width minus indent: a band height of 10, an element y of 2 and a measured text height of
// 14 give 16.
double Runner::bandHeight(const Band& b)
{
    double h = b.height;
    if (!b.grow) return h;
    for (const auto& e : b.elements) {
        if (e.kind != ElementKind::Text || !e.wrap || !test(e.visible)) continue;
        TextStyle st;
        st.family = e.family.value_or(m_r.family);
        st.size = e.size.value_or(m_r.size);
        st.bold = e.bold && test(*e.bold);
        st.italic = e.italic && test(*e.italic);
        st.wrap = true;
        const QString text = e.field ? formatValue(value(*e.field), e.format, yearFor(e.format)) : eval(e.text);
        const double indent = e.indent ? number(*e.indent) : 0.0;
        h = std::max(h, e.y + m_measurer->height(text, st, e.w - indent));
    }
    return h;
}

void Runner::place(const Band& b, double top, double height)
{
    // Element positions are relative to the left margin, the band top and the run offset.
    const double left = m_r.page.left + m_ox;
    top += m_oy;
    for (const auto& e : b.elements) {
        if (!test(e.visible)) continue;
        PageItem it;
        it.x = left + e.x;
        it.y = top + e.y;
        it.w = e.w;
        it.h = e.h;
        switch (e.kind) {
        case ElementKind::Text: {
            QString text;
            if (e.field) {
                const Value v = value(*e.field);
                const bool numeric = e.format.kind == Format::Kind::Money || e.format.kind == Format::Kind::Number ||
                                     e.format.kind == Format::Kind::Integer;
                // A zero or empty value is hidden unless the element's zero condition holds. A
                // Null shown in a numeric format prints as 0.
                if (v.isZeroOrEmpty() && !test(e.zero)) text.clear();
                else if (v.isNull() && numeric) text = formatValue(Value::integer(0), e.format, yearFor(e.format));
                else text = formatValue(v, e.format, yearFor(e.format));
            } else {
                text = eval(e.text);
            }
            if (e.indent) {
                const double ind = number(*e.indent);
                it.x += ind;
                it.w -= ind;
            }
            // The rule above is drawn even when the text turns out to be empty.
            if (e.ruleAbove && test(*e.ruleAbove)) {
                PageItem rule;
                rule.kind = PageItem::Kind::Line;
                rule.x = it.x;
                rule.y = it.y;
                rule.w = it.w;
                rule.h = 0;
                rule.lineWidth = e.lineWidth;
                m_page.items.push_back(rule);
            }
            // Empty text adds no item to the page.
            if (text.isEmpty()) continue;
            it.kind = PageItem::Kind::Text;
            it.text = std::move(text);
            it.style.family = e.family.value_or(m_r.family);
            it.style.size = e.size.value_or(m_r.size);
            it.style.bold = e.bold && test(*e.bold);
            it.style.italic = e.italic && test(*e.italic);
            it.style.underline = e.underline && test(*e.underline);
            it.style.color = e.color.value_or(0);
            it.style.align = e.align;
            it.style.wrap = e.wrap;
            // Wrapped text in a growing band is stretched down to the band's bottom.
            if (e.wrap && b.grow) it.h = std::max(e.h, height - e.y);
            break;
        }
        case ElementKind::Line:
            it.kind = PageItem::Kind::Line;
            it.lineWidth = e.lineWidth;
            break;
        case ElementKind::Box:
            it.kind = PageItem::Kind::Box;
            it.lineWidth = e.lineWidth;
            it.fill = e.fill;
            it.fillColor = e.fillColor;
            break;
        case ElementKind::Image:
            it.kind = PageItem::Kind::Image;
            it.text = QDir(m_job.imageFolder()).filePath(e.image);
            it.keepAspect = e.keepAspect;
            break;
        }
        m_page.items.push_back(std::move(it));
    }
}

void Runner::startPage()
{
    ++m_pageNo;
    // Each page starts empty, at the top of the body, with its page scopes reset to zero.
    m_page = Page{};
    m_page.number = m_pageNo;
    m_page.width = m_r.page.width;
    m_page.height = m_r.page.height;
    m_pageOpen = true;
    m_y = m_bodyTop;
    for (auto& s : m_scopes)
        if (s.def->kind == ScopeDef::Kind::Page) s = makeScope(s.def);
    // On page 1 the page header appears only when it is marked for the first page.
    if (m_r.pageHeader && (m_pageNo > 1 || m_r.pageHeader->firstPage) && test(m_r.pageHeader->visible)) {
        const double h = bandHeight(*m_r.pageHeader);
        place(*m_r.pageHeader, m_y, h);
        m_y += h;
    }
    m_bodyContent = false;
    // On continuation pages, the repeating headers of all running details are drawn again,
    // outermost first.
    if (m_pageNo > 1)
        for (const DataBand* d : m_activeDetails)
            if (d->header && d->header->repeat && test(d->header->visible)) {
                const double h = bandHeight(*d->header);
                place(*d->header, m_y, h);
                m_y += h;
            }
}

void Runner::finishPage()
{
    if (!m_pageOpen) return;
    const Band* f = m_r.pageFooter.get();
    // The page footer sits at a fixed place above the bottom margin, in the space kept free below
    // m_bodyBottom.
    if (f && (m_pageNo > 1 || f->firstPage) && test(f->visible))
        place(*f, m_r.page.height - m_r.page.bottom - f->height, f->height);
    m_pageOpen = false;
    // The page number total passes through to the sink; it is 0 when unknown.
    m_sink->page(std::move(m_page), m_total);
    m_page = Page{};
}

bool Runner::emitBand(const Band* b, DataSource* rowSource)
{
    // A hidden or missing row band still counts its row in the page sums.
    if (!b || !test(b->visible)) {
        if (rowSource) accumulate(rowSource, true);
        return false;
    }
    const double h = bandHeight(*b);
    // Page breaks happen only when the page already has body content, so a band taller than the
    // body is placed anyway rather than leaving an empty page.
    if (b->newPageBefore && m_bodyContent) newPage();
    // The small tolerance keeps a band that fits exactly from breaking the page because of
    // rounding.
    if (m_y + h > m_bodyBottom + 1e-6 && m_bodyContent) newPage();
    if (rowSource) accumulate(rowSource, true);
    place(*b, m_y, h);
    m_y += h;
    m_bodyContent = true;
    return true;
}

void Runner::runDetail(const DataBand& d, const DataBand* parent)
{
    DataSource* src = m_job.connection(d.source);
    const std::vector<Bookmark>* list = nullptr;
    std::vector<Bookmark> keyedRows;
    // A linked detail visits only the rows of the master's current row, through a list of
    // bookmarks. An unlinked detail walks its whole source.
    if (!d.keys.isEmpty()) {
        DataSource* master = m_job.connection(parent->source);
        std::vector<Value> k;
        for (int f : m_masterKeyFields[&d]) k.push_back(master->value(f));
        static const std::vector<Bookmark> none;
        if (auto keyed = m_keyedDetails.find(&d); keyed != m_keyedDetails.end()) {
            // A source that finds no rows gives an empty list.
            keyedRows = src->findRows(keyed->second, k).value_or(std::vector<Bookmark>{});
            list = &keyedRows;
        } else {
            auto& idx = m_detailIndex[&d];
            auto it = idx.constFind(joinKey(k));
            // A key with no rows gets the shared empty list, so the loop does not run.
            list = it == idx.constEnd() ? &none : &*it;
        }
    }
    std::size_t li = 0;
    auto atEnd = [&] { return list ? li >= list->size() : src->eof(); };
    if (list) { if (!list->empty()) src->gotoBookmark((*list)[0]); }
    else src->first();

    // The detail scope opens before the header, so the header sees zero sums.
    m_scopes.push_back(makeScope(d.scope.get()));
    emitBand(d.header.get());
    // Marked as running after its header is drawn, so continuation pages repeat that header.
    m_activeDetails.push_back(&d);

    const std::size_t ng = d.groups.size();
    std::vector<QString> keys(ng);
    bool any = false;
    // Bookmark of the last row handled, used to return to it for group and detail footers.
    Bookmark prev = 0;
    auto openGroups = [&](std::size_t from) {
        for (std::size_t g = from; g < ng; ++g) {
            const Group& grp = d.groups[g];
            // A group's page break is skipped before the first row, so the detail does not start
            // on a new page.
            if (grp.newPage && any && m_bodyContent) newPage();
            m_scopes.push_back(makeScope(grp.scope.get()));
            emitBand(grp.header.get());
        }
    };
    auto closeGroups = [&](std::size_t downTo) {
        // Closes from the innermost group outward, popping scopes in the reverse of their opening
        // order.
        for (std::size_t g = ng; g-- > downTo;) {
            emitBand(d.groups[g].footer.get());
            m_scopes.pop_back();
        }
    };
    while (!atEnd()) {
        evalLookups(d.lookups);
        std::vector<QString> now(ng);
        for (std::size_t g = 0; g < ng; ++g) {
            std::vector<Value> v;
            for (const auto& r : d.groups[g].on) v.push_back(value(r));
            now[g] = joinKey(v);
        }
        if (!any) {
            openGroups(0);
        } else {
            std::size_t g = 0;
            while (g < ng && now[g] == keys[g]) ++g;
            if (g < ng) {
                // Footers see the last row of their group.
                const Bookmark cur = src->bookmark();
                // Footers are drawn with the previous row current, lookups included, and then the
                // current row is restored.
                src->gotoBookmark(prev);
                evalLookups(d.lookups);
                closeGroups(g);
                src->gotoBookmark(cur);
                evalLookups(d.lookups);
                openGroups(g);
            }
        }
        keys = std::move(now);
        // The row counts in all non-page scopes before its band. The page scope counts it inside
        // emitBand.
        accumulate(src, false);
        emitBand(d.row.get(), src);
        // Child details run once for each row of this one.
        for (const auto& c : d.children) runDetail(c, &d);
        prev = src->bookmark();
        any = true;
        if (list) { if (++li < list->size()) src->gotoBookmark((*list)[li]); }
        else src->next();
    }
    // The remaining footers see the last row.
    if (any) {
        src->gotoBookmark(prev);
        evalLookups(d.lookups);
        closeGroups(0);
    }
    m_activeDetails.pop_back();
    // The detail is no longer marked as running before its footer, so a page break here does not
    // repeat its header. The scope closes after the footer, so the footer sees the detail's
    // totals.
    emitBand(d.footer.get());
    m_scopes.pop_back();
}

int Runner::pass(PageSink& sink, int total, bool announce)
{
    m_sink = &sink;
    m_total = total;
    m_pageNo = 0;
    m_scopes.clear();
    m_activeDetails.clear();
    // A time set on the job replaces the clock, for the date, the time and the default year.
    const QDateTime now = m_job.m_now.isValid() ? m_job.m_now : QDateTime::currentDateTime();
    m_date = now.date().toString(QStringLiteral("dd.MM.yyyy"));
    m_time = now.time().toString(QStringLiteral("hh:mm"));
    // Cheap on later passes, since the indexes are kept.
    buildIndexes();
    // Report-level lookups are evaluated once per pass, before the year and the offsets, which may
    // read them.
    evalLookups(m_r.lookups);
    m_year = now.date().year();
    if (m_r.yearConst) m_year = *m_r.yearConst;
    else if (m_r.year) {
        double y = 0;
        if (value(*m_r.year).toNumber(&y) && y > 0) m_year = static_cast<int>(y);
    }
    m_ox = number(m_r.offsetX) + m_job.m_dx;
    m_oy = number(m_r.offsetY) + m_job.m_dy;
    m_bodyTop = m_r.page.top;
    // The page footer's set height is kept free at the bottom of every page.
    m_bodyBottom = m_r.page.height - m_r.page.bottom - (m_r.pageFooter ? m_r.pageFooter->height : 0.0);

    // The counting pass does not announce a document; only the real pass calls begin and end.
    if (announce) {
        DocumentInfo info;
        info.title = m_r.title;
        info.width = m_r.page.width;
        info.height = m_r.page.height;
        info.landscape = m_r.page.landscape;
        sink.begin(info);
    }
    // The report scope and the page scope are always the first two entries; detail and group
    // scopes stack above them.
    m_scopes.push_back(makeScope(m_r.reportScope.get()));
    m_scopes.push_back(makeScope(m_r.pageScope.get()));
    startPage();
    emitBand(m_r.reportHeader.get());
    for (const auto& d : m_r.details) runDetail(d, nullptr);
    emitBand(m_r.reportFooter.get());
    finishPage();
    if (announce) sink.end();
    // The number of pages produced.
    return m_pageNo;
}

// ---------------------------------------------------------------------------------------

std::shared_ptr<const ReportProject> ReportJob::prepare(const QString& reportName, const ReportLayout** report)
{
    // A project set directly is used; otherwise the file at the set path is loaded on each call.
    std::shared_ptr<const ReportProject> project = m_project;
    if (!project) {
        if (m_projectPath.isEmpty()) throw ReportError(QStringLiteral("Es ist keine Reportdatei zugeordnet."));
        project = loadProject(m_projectPath);
    }
    const QString name = reportName.isEmpty() ? project->defaultReport : reportName;
    if (name.isEmpty())
        throw ReportError(QStringLiteral("Die Reportdatei \"%1\" hat keinen Standardreport (Attribut default von <project>).").arg(project->file));
    const ReportLayout* r = project->find(name);
    if (!r) throw ReportError(QStringLiteral("Der Report \"%1\" ist in der Reportdatei \"%2\" nicht enthalten.").arg(name, project->file));
    // A throwaway bind checks every reference, so a bad layout throws before anything runs.
    Runner check(*this, *project, *r);
    check.bind();
    if (report) *report = r;
    return project;
}

int ReportJob::run(const QString& reportName, PageSink& sink)
{
    const ReportLayout* r = nullptr;
    const auto project = prepare(reportName, &r);
    Runner runner(*this, *project, *r);
    runner.bind();
    // endRun runs on every source even when a pass throws, so callers get their positions back.
    struct Guard {
        Runner& r;
        ~Guard() { r.endSources(); }
    } guard{runner};
    runner.beginSources();
    int total = 0;
    // When the layout prints the page count, a first pass into a PageCounter supplies the total
    // for the real pass.
    if (r->usesPageCount) {
        PageCounter counter;
        total = runner.pass(counter, 0, false);
    }
    return runner.pass(sink, total, true);
}

}  // namespace lumo::print
