#pragma once
// Reads a report project file (our XML layout format, docs/REPORTS.md) into the layout model.
// Throws ReportError with a German message that names the file and, for a malformed
// layout, the line: "Die Reportdatei \"...\" ist fehlerhaft (Zeile 12): ...".
// QtCore only.

#include "printing/layout.h"
#include "printing/report_error.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace lumo::print {

// Loads and parses a project file. Missing or unreadable file: ReportError.
std::unique_ptr<ReportProject> loadProject(const QString& path);
// Parses project text; `fileName` is used in messages only.
std::unique_ptr<ReportProject> parseProject(const QByteArray& xml, const QString& fileName);

// Pieces of the format, exposed for tests and for the engine.
Template parseTemplate(const QString& text, int line, ScopeDef* scope, const QString& fileName);
Condition parseCondition(const QString& text, int line, const QString& fileName);

}  // namespace lumo::print
