/*
 * Keeps the table of ready-made instructions, makes new records from it, and recognises a list
 * that still carries the titles of an earlier set. The tables are local statics, built on the
 * first call and handed out by reference from then on. The current table feeds only the making of
 * records; recognition reads just the two sets of old titles.
 */
#include "WimbleCore/instructions/StarterInstructions.h"

namespace StarterInstructions {

// Each row is title, folder, text, in the order of Starter's fields. Names in curly brackets must
// keep to the pattern in Templates, or they stay plain text when the instruction is filled in. A
// name may run over two literals, as {what we're doing} does, since the compiler joins them. Texts
// that end in a line break leave room for the user's own text to follow.
const QList<Starter> &all() {
    static const QList<Starter> starters{
        {"Meal plan from my fridge", "Home",
         "Here's what I have in my fridge and cupboards: {what I have}. Plan simple dinners for "
         "the week using mostly these, for {how many people}. Add a short shopping list for "
         "anything missing."},
        {"Plan a trip", "Home",
         "Help me plan a {number of days}-day trip to {place} for {who is going}. Our budget is "
         "about {budget}. Suggest a simple day-by-day plan with a mix of must-sees and relaxing "
         "time, plus tips for getting around."},
        {"Packing list", "Home",
         "Make a packing list for {number of days} days in {place} in {month}. We'll be {what "
         "we're doing}. Group it by clothes, toiletries, documents and other, and keep it to what "
         "we'll really need."},
        {"Compare two products", "Home",
         "I'm choosing between {first option} and {second option}. What matters most to me is "
         "{what matters}. Compare them in a simple table, then tell me which one fits me better "
         "and why."},
        {"Explain this bill or letter", "Home",
         "Explain this bill or letter in simple words. What is it about, do I need to do "
         "anything, and by when? Point out anything unusual I should ask about.\n\nHere it is:\n"},
        {"Polite follow-up email", "Work",
         "Write a short, polite follow-up email to {name} about {topic}. We last spoke on {date}. "
         "Keep it friendly, under 120 words, and end with one clear next step."},
        {"Draft a reply to this email", "Work",
         "Draft a friendly, clear reply to the email below. Answer their questions and keep it "
         "short. My main point is: {what I want to say}.\n\nTheir email:\n"},
        {"Notes to a to-do list", "Work",
         "Turn these notes into a simple to-do list. Put the most urgent things first, and add "
         "who's doing each one and when it's due if the notes say so.\n\nMy notes:\n"},
        {"Polite complaint letter", "Writing",
         "Write a polite but firm complaint to {company} about {problem}. It happened on {date}. "
         "I'd like them to {what I want them to do}. Keep it calm, clear and under 200 words."},
        {"Birthday message", "Writing",
         "Write a warm birthday message for {name}, who is my {relationship}. Something about "
         "them: {a detail}. Give me 3 options: one short, one funny and one heartfelt."},
        {"Make this sound friendlier", "Writing",
         "Rewrite the text below so it sounds warmer and friendlier, without changing what it "
         "says. Keep it about the same length.\n\nText:\n"},
        {"Proofread this", "Writing",
         "Check the text below for spelling, grammar and punctuation mistakes. Give me the "
         "corrected version, then list the changes you made.\n\nText:\n"},
        {"Summarize a long article", "Learning",
         "Summarize this article for me. Start with 2 sentences on what it's about, then the 5 "
         "most important points, then anything I might want to look into further.\n\nArticle:\n"},
        {"Explain it like I'm new to it", "Learning",
         "Explain {topic} to me like I'm completely new to it. Use everyday words, a simple "
         "example, and keep it short. Then suggest one good next thing to learn."},
        {"Homework help (no answers)", "Learning",
         "Help my child with this {subject} homework without giving the answer. Ask one guiding "
         "question at a time, give hints if they get stuck, and praise their effort. They're in "
         "grade {grade}.\n\nThe question:\n"},
    };
    // The list lives until the program ends, so callers may keep the reference.
    return starters;
}

// These are compared letter for letter with stored titles, so a changed spelling here would stop
// old lists from being recognised. "Polite follow-up email" is in the current table too, which
// does no harm because a whole set has to match.
const QSet<QString> &previousTitles() {
    static const QSet<QString> titles{
        "Polite follow-up email", "Reply to a customer",      "Summarize this document",
        "Notes to action list",   "Meeting recap email",      "Make this sound more professional",
        "Shorten this",           "Explain in plain English", "Pros and cons",
        "Social media post"};
    return titles;
}

const QSet<QString> &firstTitles() {
    static const QSet<QString> titles{"Explain like I'm new", "Customer reply"};
    return titles;
}

// Only titles count; folder, text and dates play no part. An empty list gives an empty set, which
// equals neither table, so the answer is false.
bool isEarlierStarterSet(const QList<Instruction> &records) {
    QSet<QString> titles;
    for (const Instruction &record : records)
        titles.insert(record.title);
    // Equality, not overlap: one title more, one fewer or one renamed makes it false.
    return titles == firstTitles() || titles == previousTitles();
}

// Each call gives fresh ids, so calling twice yields two separate sets rather than the same
// records again. `now` must hold a function, since calling an empty std::function throws.
QList<Instruction> makeRecords(const std::function<QDateTime()> &now) {
    QList<Instruction> records;
    for (const Starter &starter : all()) {
        // Read before the second call to `now` below, so with a clock that does not go back the
        // first date is never later than the second. Fifteen starters make thirty calls.
        const QDateTime created = now();
        // Text comes before folder here, the other way round from Starter. Both are QStrings
        // there, so a swap could well pass the compiler.
        records.append(
            {QUuid::createUuid(), starter.title, starter.text, starter.folder, created, now()});
    }
    return records;
}

} // namespace StarterInstructions
