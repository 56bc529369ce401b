// solitaire-solve: solves Klondike deals with every card known.
//
//   solitaire-solve DECK                       a deck text (the game's stored form)
//   solitaire-solve --seed 17 --winnable       the winnable-deal generator's deal of a seed
//   solitaire-solve --seed 17 --certified      the certified winnable deal of a seed
//   solitaire-solve --seed 17 --random         the random deal of a seed
//   ... < decks.txt                            one deck text a line (blank lines skipped)
//
// Prints the verdict, the positions searched, whether the solution replays to a win through
// the engine, and the moves; --json prints one JSON line per deal instead, with the moves also
// as "actions" in the driver's form ({"kind":"Move","card":"13:0","to":"Tableau #3"}, and
// {"kind":"Draw"} and {"kind":"Rotate"} for its draw and rotate commands). A deal that cannot
// be read gets an error (on standard error, and as a JSON line with --json) and the batch
// goes on; the exit status is then 1.
//
// --shortest searches on from each win for a shorter one with budgets far beyond the game's
// (seconds a deal), and reports its length ("shortest", player actions) beside the game's
// own solution's ("steps"): what the game's hints are measured against.
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <iostream>
#include <limits>
#include <optional>
#include <string>

#include "engine/Solitaire.h"
#include "platform/Log.h"
#include "solver/CertifiedDeal.h"
#include "solver/Replay.h"
#include "solver/Search.h"
#include "solver/ShorterWin.h"

namespace solitaire {

namespace {

struct Options {
    bool dealThree = false;
    bool vegas = false;
    bool json = false;
    bool noMoves = false;
    bool shortest = false;
    uint64_t budget = solver::kDefaultPositionBudget;
};

// The step as the driver's command that makes it: a draw, a recycle ("rotate"), or a move in
// the driver's action form.
nlohmann::json DriverAction(const solver::Step& step) {
    switch (step.kind) {
    case solver::Step::Kind::Draw:
        return {{"kind", "Draw"}};
    case solver::Step::Kind::Recycle:
        return {{"kind", "Rotate"}};
    case solver::Step::Kind::Move:
        break;
    }
    return {{"kind", "Move"}, {"card", step.card.Id()}, {"to", step.TargetUid()}};
}

std::string ReplayText(const Deck& deck, bool dealThree, ScoreType scoring, const std::vector<solver::Step>& steps) {
    solver::ReplayReport report = solver::ReplayDeal(deck, dealThree, scoring, steps);
    return report.Ok() ? "won" : "refused: " + (report.refusal.empty() ? "not won" : report.refusal);
}

double Rounded(double ms) { return static_cast<double>(static_cast<int64_t>(ms * 1000)) / 1000; }

void Report(const Deck& deck, const Options& options) {
    const ScoreType scoring = options.vegas ? ScoreType::Vegas : ScoreType::Standard;
    auto started = std::chrono::steady_clock::now();
    solver::Result result = solver::SolveDeal(deck, options.dealThree, scoring, options.budget);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    std::string replay = "-";
    if (result.verdict == solver::Verdict::Winnable) replay = ReplayText(deck, options.dealThree, scoring, result.steps);
    std::optional<std::vector<solver::Step>> shortest;
    std::string shortestReplay;
    double shortestMs = 0;
    if (options.shortest && result.verdict == solver::Verdict::Winnable) {
        started = std::chrono::steady_clock::now();
        const solver::Position start = solver::Position::FromDeck(deck, solver::Rules::For(options.dealThree, scoring));
        solver::ShorterWin longer(start, result.steps, {}, result.positions, solver::ShorterWin::Budgets::Thorough());
        longer.Run(std::numeric_limits<uint64_t>::max());
        shortest = longer.Best();
        shortestMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        shortestReplay = ReplayText(deck, options.dealThree, scoring, *shortest);
    }
    if (options.json) {
        nlohmann::json line = {{"deck", deck.SerializeToString()},
                               {"drawThree", options.dealThree},
                               {"verdict", solver::ToString(result.verdict)},
                               {"positions", result.positions},
                               {"budget", options.budget},
                               {"ms", Rounded(ms)},
                               {"replay", replay},
                               {"steps", result.steps.size()}};
        if (shortest) {
            line["shortest"] = shortest->size();
            line["shortestMs"] = Rounded(shortestMs);
            line["shortestReplay"] = shortestReplay;
        }
        nlohmann::json moves = nlohmann::json::array(), actions = nlohmann::json::array();
        if (!options.noMoves)
            for (const solver::Step& step : result.steps) {
                moves.push_back(step.ToString());
                actions.push_back(DriverAction(step));
            }
        line["moves"] = std::move(moves);
        line["actions"] = std::move(actions);
        std::cout << line.dump() << '\n';
        return;
    }
    std::cout << "deck: " << deck.SerializeToString() << '\n'
              << "draw: " << (options.dealThree ? "three" : "one") << (options.vegas ? ", Vegas recycles" : "") << '\n'
              << "verdict: " << solver::ToString(result.verdict) << '\n'
              << "positions: " << result.positions << " of " << options.budget << '\n';
    if (result.verdict == solver::Verdict::Winnable) {
        std::cout << "replay: " << replay << '\n' << "moves: " << result.steps.size() << '\n';
        if (shortest)
            std::cout << "shortest found: " << shortest->size() << " (" << shortestReplay << ", " << Rounded(shortestMs)
                      << " ms)\n";
        if (!options.noMoves)
            for (size_t i = 0; i < result.steps.size(); ++i)
                std::cout << "  " << i + 1 << ". " << result.steps[i].ToString() << '\n';
    }
    std::cout << '\n';
}

// The JSON line repeats the input, so that a reader of a batch can tell which text failed.
// Standard error gets the message in both modes.
void ReportError(const std::string& input, const std::string& error, const Options& options) {
    std::cerr << "solitaire-solve: " << error << '\n';
    if (options.json) std::cout << nlohmann::json{{"input", input}, {"error", error}}.dump() << '\n';
}

// False when the text is no deck of the 52 cards.
bool SolveText(const std::string& text, const Options& options) {
    try {
        Deck deck = Deck::DeserializeFromString(text);
        Report(deck, options);
        return true;
    } catch (const std::exception& e) {
        ReportError(text, std::string("not a deck of the 52 cards: ") + e.what(), options);
        return false;
    }
}

}  // namespace

}  // namespace solitaire

using namespace solitaire;

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    Logger::SetSink([](LogLevel, const std::string& line) { std::cerr << line << '\n'; });

    CLI::App app{"Solves Klondike deals with every card known"};
    Options options;
    std::string deckText;
    std::optional<int32_t> seed;
    int count = 1;
    bool winnable = false, certified = false, random = false;
    app.add_option("deck", deckText, "a deck text; without it and without --seed, deck texts are read from standard input");
    app.add_option("--seed", seed, "solve the deal of this seed (with --winnable, --certified or --random)");
    app.add_option("--count", count, "with --seed: this many seeds from it on")->check(CLI::PositiveNumber);
    auto* winnableFlag = app.add_flag("--winnable", winnable, "the winnable-deal generator's deal of the seed");
    auto* certifiedFlag = app.add_flag("--certified", certified, "the certified winnable deal of the seed (for the draw mode)");
    auto* randomFlag = app.add_flag("--random", random, "the random deal of the seed");
    winnableFlag->excludes(certifiedFlag)->excludes(randomFlag);
    certifiedFlag->excludes(randomFlag);
    app.add_flag("--draw-three", options.dealThree, "draw three cards (default: draw one)");
    app.add_flag("--vegas", options.vegas, "the recycles of Vegas scoring (none in draw one, two in draw three)");
    app.add_option("--budget", options.budget, "the most positions to search per deal")->check(CLI::PositiveNumber);
    app.add_flag("--json", options.json, "one JSON line per deal");
    app.add_flag("--no-moves", options.noMoves, "leave out the move list");
    app.add_flag("--shortest", options.shortest, "also search far longer for a shorter win, and report its length");
    CLI11_PARSE(app, argc, argv);

    if (seed && !winnable && !certified && !random) {
        std::cerr << "solitaire-solve: --seed needs --winnable, --certified or --random\n";
        return 2;
    }
    if (!seed && (winnable || certified || random)) {
        std::cerr << "solitaire-solve: --winnable, --certified and --random need --seed\n";
        return 2;
    }
    if (seed && !deckText.empty()) {
        std::cerr << "solitaire-solve: give a deck or a seed, not both\n";
        return 2;
    }

    bool allRead = true;
    if (seed) {
        for (int i = 0; i < count; ++i) {
            int32_t s = *seed + i;
            Deck deck = winnable    ? Solitaire::GenerateSolvableDeck(s)
                        : certified ? CertifiedDeals::GenerateDeck(s, options.dealThree)
                                    : Deck::GetRandomDeck(s);
            Report(deck, options);
        }
    } else if (!deckText.empty()) {
        allRead = SolveText(deckText, options);
    } else {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") == std::string::npos) continue;
            allRead = SolveText(line, options) && allRead;
            std::cout << std::flush;
        }
    }
    return allRead ? 0 : 1;
}
