#pragma once
// AbStammVersicherungBeitragLogic: the rate window TFAbStammVersicherungBeitrag ("Stammdaten
// Versicherungsbeitrag") of one insurance, with the graduated-rate dialog
// TFAbStammVersicherungBeitragStaffel ("Beitragssatz gestaffelt").
//
//   uniform:    okUniform() stores "Beitrag einheitlich" (greater than 0); a rate other than
//               the one shown when the window opened reaches every assignment
//               (propagateRate).
//   graduated:  rates numbered SNr 1..n; add appends, change edits (a changed amount of an
//               assigned rate reaches its assignments), remove is refused while the rate is
//               assigned, moveUp/moveDown exchange positions.
// Every change is a unit of work of its own.

#include "billing/definitions.h"
#include "frame/form_state.h"

#include <cstdint>
#include <optional>
#include <string>

namespace lumo::frame {
class Progress;
}

namespace lumo::billing {

// The entry of "Beitragssatz gestaffelt": a name and an amount greater than 0.
struct GraduatedRate {
    std::string name;
    ds::Money amount;
};
std::optional<GraduatedRate> checkGraduatedRate(const std::string& name, const std::string& amountText,
                                                frame::UserDialogs& dialogs);

class AbStammVersicherungBeitragLogic {
public:
    static constexpr const char* kCaption = "Stammdaten Versicherungsbeitrag";
    static constexpr const char* kStaffelCaption = "Beitragssatz gestaffelt";

    AbStammVersicherungBeitragLogic(ds::Database& db, frame::TFTabFunc& tf, frame::UserDialogs& dialogs,
                                    frame::Progress& progress, std::int64_t vnr);

    bool open();
    bool graduated() const { return m_def.rule == kRuleGraduated; }
    const Definition& insurance() const { return m_def; }
    frame::FormState state() const;

    // Uniform.
    void setUniformText(const std::string& text) { m_uniformText = text; }
    bool okUniform();

    // Graduated; keys are ENr.
    bool add(const std::string& name, const std::string& amountText);
    bool change(std::int64_t enr, const std::string& name, const std::string& amountText);
    bool remove(std::int64_t enr);
    bool move(std::int64_t enr, int direction);
    std::optional<GraduatedRate> rate(std::int64_t enr) const;

private:
    void renumberRates();

    ds::Database& m_db;
    frame::TFTabFunc& m_tf;
    frame::UserDialogs& m_dialogs;
    frame::Progress& m_progress;
    Definition m_def;
    std::string m_uniformText;
    ds::Money m_shownRate;
};

}  // namespace lumo::billing
