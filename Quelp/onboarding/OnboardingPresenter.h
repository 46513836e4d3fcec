#pragma once

#include <QString>
#include <optional>

// The welcome tour's navigation, page by page: which buttons the bottom row shows, what Skip and
// Next lead to, and how the progress capsules read. Pages count from 0 (alerts, browser, usage).
namespace OnboardingPresenter {

inline constexpr int pageCount = 3;

struct Buttons {
    bool back = false; // "Back", from the second page on
    QString skip;      // "Skip this step", or "Skip for now" on the last page
    QString next;      // "Next", or "All done" on the last page

    bool operator==(const Buttons &) const = default;
};
Buttons buttons(int page);

// Where Skip and Next lead (they do the same): the next page, or none when they finish the tour.
std::optional<int> forward(int page);
// Where Back leads.
int back(int page);

// Capsule `index` is filled up to and including the current page.
bool capsuleFilled(int index, int page);
// "Step 2 of 3": what the progress capsules say to assistive technologies.
QString progressSpoken(int page);

} // namespace OnboardingPresenter
