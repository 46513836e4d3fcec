/*
 * Makes random topic names for the ntfy service that a person can type, recognises names of that
 * shape, and builds the addresses that go with them. `newTopic` draws four words and a number
 * through `secureIndex`, and `isEasyToType` checks against the same word list, so the two must
 * change together.
 */
#include "WimbleCore/phone/PhoneLink.h"

#include "WimbleCore/phone/RelayCrypto.h"

#include <QSet>
#include <limits>

namespace PhoneLink {

// Built on the first call and shared afterwards. Words must stay lower-case and free of hyphens,
// since the hyphen separates the parts of a topic. Removing a word makes `isEasyToType` refuse
// topics already made with it.
const QStringList &words() {
    static const QStringList list = {
        "acorn",    "apple",    "apron",   "arrow",    "aspen",   "autumn",  "bagel",   "baker",
        "bamboo",   "banjo",    "basil",   "beach",    "beacon",  "bean",    "bear",    "berry",
        "birch",    "biscuit",  "bloom",   "blue",     "boat",    "bonnet",  "branch",  "bread",
        "breeze",   "brick",    "bridge",  "brook",    "brush",   "bubble",  "bucket",  "bunny",
        "butter",   "button",   "cabin",   "cactus",   "camel",   "candle",  "canoe",   "canyon",
        "caramel",  "carrot",   "castle",  "cedar",    "cello",   "cherry",  "chess",   "cider",
        "cinnamon", "circle",   "cloud",   "clover",   "coast",   "cobalt",  "cocoa",   "comet",
        "copper",   "coral",    "cotton",  "cove",     "crane",   "crayon",  "creek",   "cricket",
        "crystal",  "cupcake",  "daisy",   "dawn",     "delta",   "denim",   "desert",  "dolphin",
        "dove",     "dragon",   "dream",   "drum",     "dune",    "eagle",   "ember",   "fable",
        "falcon",   "fern",     "fiddle",  "field",    "finch",   "flame",   "flute",   "forest",
        "fossil",   "fountain", "fox",     "frost",    "garden",  "garnet",  "gecko",   "ginger",
        "glacier",  "globe",    "goose",   "grape",    "gravel",  "guitar",  "hammock", "harbor",
        "harvest",  "hazel",    "heron",   "hickory",  "hill",    "honey",   "horizon", "iris",
        "island",   "ivory",    "jacket",  "jade",     "jasmine", "jelly",   "jewel",   "juniper",
        "kayak",    "kettle",   "kitten",  "koala",    "ladder",  "lagoon",  "lake",    "lantern",
        "lark",     "lemon",    "lilac",   "lily",     "lime",    "linen",   "llama",   "lotus",
        "lunar",    "magnet",   "mango",   "maple",    "marble",  "meadow",  "melon",   "mint",
        "mitten",   "moon",     "moss",    "mountain", "muffin",  "nectar",  "nest",    "nutmeg",
        "oak",      "oasis",    "ocean",   "olive",    "onion",   "orange",  "orbit",   "orchid",
        "otter",    "owl",      "paddle",  "panda",    "paper",   "parrot",  "pasta",   "peach",
        "pebble",   "pecan",    "penguin", "pepper",   "piano",   "pickle",  "pillow",  "pine",
        "planet",   "plum",     "pocket",  "pond",     "poppy",   "prairie", "pretzel", "puffin",
        "pumpkin",  "quail",    "quartz",  "quilt",    "rabbit",  "radish",  "rain",    "raven",
        "reef",     "ribbon",   "river",   "robin",    "rocket",  "rose",    "ruby",    "saddle",
        "saffron",  "sage",     "sail",    "salmon",   "sandal",  "satin",   "sequoia", "shell",
        "sierra",   "silver",   "sky",     "slate",    "sleigh",  "snow",    "sparrow", "spoon",
        "spring",   "spruce",   "squash",  "star",     "stone",   "storm",   "sugar",   "summit",
        "sunny",    "swan",     "sweater", "tango",    "teapot",  "thistle", "thunder", "tiger",
        "timber",   "toast",    "tomato",  "topaz",    "tulip",   "turtle",  "tundra",  "twig",
        "valley",   "velvet",   "violet",  "walnut",   "walrus",  "waffle",  "water",   "wave",
        "willow",   "window",   "winter",  "wren",     "yarrow",  "zebra",   "zinnia",  "breezy",
        "cozy",     "gentle",   "happy",   "jolly",    "lucky",   "mellow",  "merry",   "misty",
        "quiet",    "rosy",     "shiny",   "snowy",    "swift",   "tidy",    "calm",    "brave",
    };
    return list;
}

// Gives an even choice from 0 to `bound` - 1. `bound` must not be 0, as it is used as a divisor.
quint32 secureIndex(quint32 bound) {
    // Throw away the few top draws that would make some results more likely than others.
    const quint64 range = std::numeric_limits<quint64>::max();
    // This is 2^64 modulo `bound`, worked out without needing 2^64 itself, which does not fit. For
    // 10000, `range` leaves 1615, plus 1 is 1616. The outer modulo turns a full `bound` into 0
    // when it divides 2^64 exactly.
    const quint64 excess = (range % bound + 1) % bound;
    // Draws from 0 to `limit` number 2^64 - `excess`, a multiple of `bound`, so each remainder
    // comes up equally often.
    const quint64 limit = range - excess;
    // `excess` is smaller than `bound`, a 32-bit value, so fewer than one draw in four billion is
    // repeated.
    for (;;) {
        const quint64 draw = RelayCrypto::randomUInt64();
        if (draw <= limit || excess == 0)
            return static_cast<quint32>(draw % bound);
    }
}

QString newTopic() {
    const QStringList &list = words();
    QStringList parts;
    for (int i = 0; i < 4; ++i)
        parts << list.at(static_cast<qsizetype>(secureIndex(static_cast<quint32>(list.size()))));
    // Padded with zeros to four digits, so 42 becomes "0042"; `isEasyToType` requires exactly
    // four.
    parts << QStringLiteral("%1").arg(secureIndex(10000), 4, 10, QLatin1Char('0'));
    return parts.join(QLatin1Char('-'));
}

// Accepts four listed words and a four-character number, such as "acorn-maple-river-tulip-0042".
// The comparison is case-sensitive, so "Acorn" does not match.
bool isEasyToType(const QString &topic) {
    static const QSet<QString> known(words().cbegin(), words().cend());
    // Empty parts are dropped, so a doubled or trailing hyphen does not affect the count.
    const QStringList parts = topic.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (parts.size() != 5)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!known.contains(parts.at(i)))
            return false;
    // Counted in code points, because a character outside the basic plane takes two QChars. The
    // test below takes any Unicode number character, not just 0 to 9.
    const QList<uint> number = parts.at(4).toUcs4();
    if (number.size() != 4)
        return false;
    for (uint c : number)
        if (!QChar::isNumber(static_cast<char32_t>(c)))
            return false;
    return true;
}

QString ntfyHost() {
    return QStringLiteral("ntfy.sh");
}

QString ntfyServerURL() {
    return QStringLiteral("https://") + ntfyHost();
}

QString appLink(const QString &topic) {
    // The topic goes in unescaped, so it must already be fit for a URL, as the letters, digits and
    // hyphens from `newTopic` are. The "+" in the query stands for a space.
    return QStringLiteral("ntfy://") + ntfyHost() + QLatin1Char('/') + topic +
           QStringLiteral("?display=AI+Wimble");
}

QString iPhoneAppStoreURL() {
    return QStringLiteral("https://apps.apple.com/app/ntfy/id1625396347");
}

} // namespace PhoneLink
