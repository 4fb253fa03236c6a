// valdron-calc's answer to one formula: read with the profile's user-defined symbols,
// calculated as the window calculates it, and written in the chosen format; a refusal also
// goes to standard error, with where it happened. The last answered distribution can then be
// drawn into the diagram files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cli/answer.h"
#include "cli/batch_input.h"
#include "cli/command_line.h"
#include "cli/output_buffer.h"
#include "cli/standard_output.h"
#include "engine/calculation_pipeline.h"
#include "settings/profile.h"
#include "settings/user_symbol_store.h"

namespace cli {

engine::CalcMode ModeOf(const Options& options);

class Calculator {
  public:
    Calculator(const Options& options, StandardOutput& output);

    // True once any formula was refused: the batch then ends with status 1.
    bool Refused() const { return m_refused; }

    // Messages name a line of a file or of standard input by `source` and `line`, and an
    // argument by its `line` among the formulas of the command line; line 0 is not named.
    void Answer(std::string_view input, std::string_view source, std::int64_t line,
                LineProblem problem);

    // Whether the last formula answered had its rows listed.
    bool LastListed() const { return m_lastListed; }

    // Draws the last listed distribution into the files the options name, titled with its
    // formula; false, with the messages said, when there was nothing to draw or a file was not
    // written.
    bool WriteDiagram();

  private:
    struct Where {
        std::string_view source;
        std::int64_t line;
    };

    cli::Answer Begin(std::string_view input) const;
    void Calculate(cli::Answer& answer, const Where& where, std::string_view formula);
    void Keep(const engine::ResultRow& row);
    void FinishKeptRows();
    void Report(cli::Answer& answer, const Where& where, AnswerOutcome outcome, std::string message,
                std::int32_t position);

    const Options& m_options;
    StandardOutput& m_output;
    settings::Profile m_profile;  // only read: a lookup never creates or changes the file
    const settings::UserSymbolStore m_store;
    std::unique_ptr<engine::FormulaTables> m_formula;
    std::unique_ptr<engine::IsotopeTables> m_tables;
    // The rows of the formula being answered: the engine's rows, the copies of their texts, and
    // the texts in the list's order.
    std::vector<engine::ResultRow> m_rows;
    OutputBuffer m_rowTextCopies;
    std::vector<std::string_view> m_rowTexts;
    bool m_refused = false;
    bool m_lastListed = false;
    std::string m_lastResultFormula;
};

}  // namespace cli
