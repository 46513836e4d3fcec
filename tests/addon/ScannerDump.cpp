// The desktop scanner as a filter, for comparing the add-on's scanner with it: each input line
// is a JSON array [text, [words...]] with every text given as its UTF-16 code units (so that
// unpaired surrogates survive the trip), and each output line lists the findings as
// "kind:location:length" separated by blanks.
#include "WimbleCore/scanner/SensitiveScanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <iostream>
#include <string>

namespace {

QString fromUnits(const QJsonArray &units) {
    QString text;
    text.reserve(units.size());
    for (const QJsonValue &unit : units)
        text.append(QChar(static_cast<char16_t>(unit.toInt())));
    return text;
}

} // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        const QJsonArray input = QJsonDocument::fromJson(QByteArray::fromStdString(line)).array();
        QStringList words;
        for (const QJsonValue &word : input.at(1).toArray())
            words.append(fromUnits(word.toArray()));
        const ScanResult result = SensitiveScanner::scan(fromUnits(input.at(0).toArray()), words);
        std::string out;
        for (const Finding &f : result.findings) {
            if (!out.empty())
                out += ' ';
            out += FindingKinds::rawValue(f.kind).toStdString() + ':' +
                   std::to_string(f.range.location) + ':' + std::to_string(f.range.length);
        }
        std::cout << out << '\n';
    }
    return 0;
}
