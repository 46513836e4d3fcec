/*
 * Works out the model from the input alone, keeping nothing between calls.
 */
#include "Quelp/phone/views/TestAlertPresenter.h"

#include "Quelp/phone/views/PhoneViewTexts.h"

namespace TestAlertPresenter {

Model present(const Input &input) {
    Model model;
    model.resultLine = input.lastResult;
    model.question = input.lastResult.has_value() || input.forceQuestion;
    // An answer not yet given equals neither true nor false, so success and fix-it lines both stay
    // out.
    model.success = input.answer == true;
    if (input.answer == false)
        model.fixIt = PhoneViewTexts::testAlertFixIt(input.phoneType);
    return model;
}

} // namespace TestAlertPresenter
