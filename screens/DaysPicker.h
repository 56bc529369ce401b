#pragma once
#include <vector>

#include "platform/DateTime.h"
#include "platform/Event.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Math.h"

namespace solitaire::rt {
class SceneObject;
}

namespace solitaire::ui {
class Label;
}

namespace solitaire::screens {

// One cell of the month grid: a day with its selection and solved marks, or an empty cell.
class DayCalendar : public rt::Component {
public:
    // What an empty cell holds: day 0 of the platform's date numbering.
    static constexpr DateTime::Date EmptyDate{1899, 12, 30};

    ui::Label* dayLabel = nullptr;
    rt::SceneObject* selectedImage = nullptr;
    rt::SceneObject* clearedImage = nullptr;
    DateTime::Date date = EmptyDate;
    // Raised when the cell is tapped.
    Event<DayCalendar&> OnSelect;

    void ShowDay(DateTime::Date day, bool cleared, rt::Color labelColor);
    void Clear();
    void SetSelected(bool selected);
    bool Selected() const;
    bool Cleared() const;
};

// The month grid, a week per row starting on Sunday.
class DaysPicker : public rt::Component {
public:
    // Six weeks hold the longest month after the longest lead of empty cells (6 + 31).
    static constexpr int CellCount = 42;

    std::vector<DayCalendar*> days;
    rt::Color activeDayColor = rt::Color::Rgba8(33, 33, 33);
    rt::Color nonActiveDayColor = rt::Color::Rgba8(189, 189, 189);
    DateTime::Date currentMonth{};  // the first day of the shown month
    Event<DateTime::Date> OnDaySelect;

    // Fills the cells for the month of `date`, marking the day numbers in `solved`.
    void InitForMonth(DateTime::Date date, const std::vector<int>& solved);
    // Shows the selection mark on the cell of that date only (none when it is not shown).
    void MarkSelected(DateTime::Date date);
    // A tap on a cell: empty cells and days after today are ignored; any other day becomes the
    // selection and is announced.
    void HandleSelect(DayCalendar& cell);
    // The cell showing that date, or null.
    DayCalendar* CellFor(DateTime::Date date) const;

    // Adds the cells' handlers (once the cells are built).
    void Bind();

private:
    bool bound_ = false;
};

}  // namespace solitaire::screens
