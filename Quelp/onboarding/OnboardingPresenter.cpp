/*
 * Pure functions of the page number decide the tour's button texts, where the buttons lead and how
 * the progress reads.
 */
#include "Quelp/onboarding/OnboardingPresenter.h"

namespace OnboardingPresenter {

namespace {
// True from page 2 on, the last index when pageCount is 3; the two have to be changed together.
bool last(int page) {
    return page > 1;
}
} // namespace

Buttons buttons(int page) {
    Buttons made;
    made.back = page >= 1;
    made.skip = last(page) ? QStringLiteral("Skip for now") : QStringLiteral("Skip this step");
    made.next = last(page) ? QStringLiteral("All done") : QStringLiteral("Next");
    return made;
}

std::optional<int> forward(int page) {
    if (last(page))
        return std::nullopt;
    return page + 1;
}

int back(int page) {
    return page > 0 ? page - 1 : 0;
}

bool capsuleFilled(int index, int page) {
    return index <= page;
}

QString progressSpoken(int page) {
    return QStringLiteral("Step ") + QString::number(page + 1) + QStringLiteral(" of ") +
           QString::number(pageCount);
}

} // namespace OnboardingPresenter
