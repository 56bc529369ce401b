/*
 * Fills a grid of day cells with a month and turns taps into date selections. Bind connects the
 * cells' OnSelect to HandleSelect, which refuses blank and future days, moves the selection frame
 * and raises OnDaySelect. InitForMonth gives each cell a date or clears it and drops the old
 * selection, so MarkSelected has to come after it.
 */
#include "screens/DaysPicker.h"

#include "daily/DailyChallenge.h"
#include "platform/runtime/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <string>

namespace solitaire::screens {

namespace {
// A day after today: only days of the current month can be, since the calendar never shows a
// later month.
bool IsFuture(DateTime::Date day, DateTime::Date today) { return day > today; }

// A day shows a white square; an empty cell shows nothing of itself.
void SetBackground(const DayCalendar& cell, bool shown) {
    if (auto* button = cell.Owner().Get<ui::Button>())
        button->SetBaseColor(shown ? rt::Color::White() : rt::Color::Clear());
}
}  // namespace

void DayCalendar::ShowDay(DateTime::Date day, bool cleared, rt::Color labelColor) {
    date = day;
    if (dayLabel) {
        dayLabel->SetText(std::to_string(day.day));
        dayLabel->Renderer().color = labelColor;
    }
    SetSelected(false);
    if (clearedImage) clearedImage->SetActive(cleared);
    SetBackground(*this, true);
}

void DayCalendar::Clear() {
    date = EmptyDate;
    if (dayLabel) dayLabel->SetText(" ");
    SetSelected(false);
    if (clearedImage) clearedImage->SetActive(false);
    SetBackground(*this, false);
}

void DayCalendar::SetSelected(bool selected) {
    if (selectedImage) selectedImage->SetActive(selected);
}

// The image's active flag is the state itself; no separate flag has to be kept in step.
bool DayCalendar::Selected() const { return selectedImage && selectedImage->ActiveSelf(); }
bool DayCalendar::Cleared() const { return clearedImage && clearedImage->ActiveSelf(); }

void DaysPicker::Bind() {
    // A second call would otherwise add a second handler to each cell; the cells must be in `days`
    // before the first.
    if (bound_) return;
    bound_ = true;
    for (DayCalendar* cell : days) cell->OnSelect += [this](DayCalendar& tapped) { HandleSelect(tapped); };
}

void DaysPicker::InitForMonth(DateTime::Date date, const std::vector<int>& solved) {
    const DateTime::Date first{date.year, date.month, 1};
    currentMonth = first;
    const int n = DateTime::DaysInMonth(first.year, first.month);
    // Blank cells before day 1. March 2025 starts on a Saturday: offset 6, so its 31 days fill
    // cells 6 to 36, and cell 10 is day 1 + 4 = 5.
    const int offset = DateTime::DayOfWeek(first);
    const DateTime::Date today = DailyChallenges::Today();
    for (int i = 0; i < static_cast<int>(days.size()); ++i) {
        DayCalendar& cell = *days[i];
        if (i < offset || i >= n + offset) {
            cell.Clear();
            continue;
        }
        const DateTime::Date day = DateTime::AddDays(first, i - offset);
        const bool cleared = std::find(solved.begin(), solved.end(), day.day) != solved.end();
        cell.ShowDay(day, cleared, IsFuture(day, today) ? nonActiveDayColor : activeDayColor);
    }
}

void DaysPicker::MarkSelected(DateTime::Date date) {
    // Without the second test, passing EmptyDate would frame all the blank cells.
    for (DayCalendar* cell : days) cell->SetSelected(cell->date == date && cell->date != DayCalendar::EmptyDate);
}

void DaysPicker::HandleSelect(DayCalendar& cell) {
    if (cell.date.year < currentMonth.year - 1) return;  // an empty cell
    if (IsFuture(cell.date, DailyChallenges::Today())) return;
    for (DayCalendar* other : days) other->SetSelected(other == &cell);
    OnDaySelect(cell.date);
}

// Null when the date is not on the grid; EmptyDate finds the first blank cell.
DayCalendar* DaysPicker::CellFor(DateTime::Date date) const {
    for (DayCalendar* cell : days)
        if (cell->date == date) return cell;
    return nullptr;
}

}  // namespace solitaire::screens
