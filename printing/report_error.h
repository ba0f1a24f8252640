#pragma once
// Errors of the report engine.
//
// Every failure of the engine (missing project file, unknown report, malformed layout,
// unknown data connection or field, unreadable data, unwritable PDF) is thrown inside the
// engine as ReportError with a complete German message that names the file (and the line
// of the layout when one is concerned). The entry points that windows call do not throw:
// they return a ReportResult whose message the caller shows in an error box.

#include <QString>
#include <stdexcept>

namespace lumo::print {

class ReportError : public std::runtime_error {
public:
    explicit ReportError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Outcome of a run that a window started.
//   ok && !cancelled  - the output was produced
//   ok && cancelled   - the user cancelled the printer dialog: nothing printed, show nothing
//   !ok               - nothing (or, for a printer, nothing further) was output; show `message`
struct ReportResult {
    bool ok = true;
    bool cancelled = false;
    QString message;
    int pages = 0;

    static ReportResult failure(const QString& m) { return {false, false, m, 0}; }
    static ReportResult cancel() { return {true, true, {}, 0}; }
};

}  // namespace lumo::print
