#include "BenchTexts.h"

#include <QStringList>
#include <random>

namespace BenchTexts {

namespace {

const QStringList kWords{
    "the",     "model",  "answer", "please", "could",  "you",     "review",  "this",    "function",
    "and",     "tell",   "me",     "why",    "it",     "returns", "null",    "when",    "input",
    "is",      "empty",  "I",      "tried",  "adding", "a",       "check",   "but",     "tests",
    "still",   "fail",   "on",     "CI",     "we",     "deploy",  "Friday",  "meeting", "notes",
    "summary", "action", "items",  "budget", "draft",  "email",   "version", "2.4.1",   "order",
    "1042",    "users",  "report", "Q3",     "plan",   "trip",    "hotel",   "Monday"};

const QStringList kSnippets{
    "\n```python\ndef total(items):\n    return sum(i.price for i in items)\n```\n",
    "\n```js\nconst res = await fetch(url, { method: 'POST' });\n```\n",
    "\nError: connect ECONNREFUSED 127.0.0.1:5432 at TCPConnectWrap.afterConnect\n",
    "\n| name | qty |\n|------|-----|\n| pens | 12 |\n",
};

const QStringList kFindings{
    "My SSN is 123-45-6789, can you fill the form? ",
    "card 4111 1111 1111 1111 exp 04/27 ",
    "password: correct-horse-9 ",
    "api_key = \"abcd1234efgh5678ijkl\" ",
    "Send it to 12 Main Street, Springfield, IL 62704. ",
    "Authorization: Bearer abcdefghij1lmnopqrst ",
};

} // namespace

QString mixedChat(qsizetype size) {
    std::mt19937 random(42);
    QString text;
    text.reserve(size + 256);
    qsizetype nextFinding = 2048;
    int finding = 0;
    while (text.size() < size) {
        const auto roll = random() % 100;
        if (text.size() >= nextFinding) {
            text += kFindings[finding++ % kFindings.size()];
            nextFinding += 4096;
        } else if (roll < 3) {
            text += kSnippets[static_cast<qsizetype>(random() % kSnippets.size())];
        } else if (roll < 10) {
            text += QStringLiteral(".\n\n");
        } else {
            text += kWords[static_cast<qsizetype>(random() % kWords.size())];
            text += roll < 90 ? u' ' : u',';
        }
    }
    text.truncate(size);
    return text;
}

const QList<Worst> &worstInputs() {
    static const QList<Worst> inputs{
        {"begin-lines", "-----BEGIN RSA PRIVATE KEY-----\n"},
        {"run-a", "a"},
        {"run-A", "A"},
        {"run-1", "1"},
        {"run-space", " "},
        {"run-hyphen", "-"},
        {"jwt-starts", "eyJ-"},
        {"keyword-ssn", "ssn "},
        {"keyword-password", "password: "},
        {"digit-pairs", "1 "},
        {"email-parts", "a@b."},
    };
    return inputs;
}

QString repeat(const QString &unit, qsizetype size) {
    QString text;
    text.reserve(size + unit.size());
    while (text.size() < size)
        text += unit;
    text.truncate(size);
    return text;
}

} // namespace BenchTexts
