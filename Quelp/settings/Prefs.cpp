#include "Quelp/settings/Prefs.h"

#include "Quelp/settings/PairedPhones.h"
#include "WimbleCore/phone/PhoneLink.h"

#include <QCoreApplication>

namespace {

// Space separators and tabs, not line breaks: a topic of a lone line break is kept.
QString trimSpacesAndTabs(const QString &text) {
    auto isBlank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

Prefs &Prefs::shared() {
    static Prefs *instance = new Prefs(store(), QCoreApplication::instance());
    return *instance;
}

QSettings &Prefs::store() {
    static QSettings *settings = new QSettings(QSettings::IniFormat, QSettings::UserScope,
                                               QStringLiteral("Quelp"), QStringLiteral("Quelp"));
    return *settings;
}

QString Prefs::settingsPath() {
    return store().fileName();
}

const QVariantMap &Prefs::registeredDefaults() {
    static const QVariantMap defaults{
        {QStringLiteral("doneAlerts"), QVariant(true)},
        {QStringLiteral("needsYouAlerts"), QVariant(true)},
        {QStringLiteral("phoneAlerts"), QVariant(false)},
        {QStringLiteral("ntfyTopic"), QVariant(QString())},
        {QStringLiteral("quietHoursEnabled"), QVariant(false)},
        {QStringLiteral("quietStart"), QVariant(qint64(1320))},
        {QStringLiteral("quietEnd"), QVariant(qint64(420))},
        {QStringLiteral("awayOnly"), QVariant(true)},
        {QStringLiteral("awayMinutes"), QVariant(qint64(2))},
        {QStringLiteral("skipWhenLooking"), QVariant(false)},
        {QStringLiteral("startAtLoginChoice"), QVariant(true)},
        {QStringLiteral("hotKeyCode"), QVariant(qint64(49))},
        {QStringLiteral("hotKeyModifiers"), QVariant(qint64(2048))},
        {QStringLiteral("pasteGuardEnabled"), QVariant(true)},
        {QStringLiteral("customWords"), QVariant(QStringList())},
        {QStringLiteral("onboardingDone"), QVariant(false)},
        {QStringLiteral("desktopAlerts"), QVariant(true)},
        {QStringLiteral("textSize"), QVariant(qint64(0))},
        {QStringLiteral("highContrast"), QVariant(false)},
        {QStringLiteral("phoneType"), QVariant(QString())},
        {QStringLiteral("browserChoice"), QVariant(QString())},
        {QStringLiteral("playful"), QVariant(true)},
        {QStringLiteral("alertSound"), QVariant(QStringLiteral("frog"))},
        {QStringLiteral("showUsageInMenuBar"), QVariant(true)},
    };
    return defaults;
}

Prefs::Prefs(QSettings &settings, QObject *parent) : QObject(parent), d_(settings) {
    load();
}

void Prefs::load() {
    doneAlerts_ = readBool(QStringLiteral("doneAlerts"));
    needsYouAlerts_ = readBool(QStringLiteral("needsYouAlerts"));
    phoneAlerts_ = readBool(QStringLiteral("phoneAlerts"));
    ntfyTopic_ = readString(QStringLiteral("ntfyTopic"), QString());
    if (trimSpacesAndTabs(ntfyTopic_).isEmpty()) {
        ntfyTopic_ = PhoneLink::newTopic();
        write(QStringLiteral("ntfyTopic"), ntfyTopic_);
    }
    quietHoursEnabled_ = readBool(QStringLiteral("quietHoursEnabled"));
    quietStart_ = readInt(QStringLiteral("quietStart"));
    quietEnd_ = readInt(QStringLiteral("quietEnd"));
    awayOnly_ = readBool(QStringLiteral("awayOnly"));
    awayMinutes_ = readInt(QStringLiteral("awayMinutes"));
    if (awayMinutes_ < 2)
        awayMinutes_ = 1;
    skipWhenLooking_ = readBool(QStringLiteral("skipWhenLooking"));
    startAtLoginChoice_ = readBool(QStringLiteral("startAtLoginChoice"));
    hotKeyCode_ = readInt(QStringLiteral("hotKeyCode"));
    hotKeyModifiers_ = readInt(QStringLiteral("hotKeyModifiers"));
    pasteGuardEnabled_ = readBool(QStringLiteral("pasteGuardEnabled"));
    customWords_ = readStringList(QStringLiteral("customWords"));
    onboardingDone_ = readBool(QStringLiteral("onboardingDone"));
    desktopAlerts_ = readBool(QStringLiteral("desktopAlerts"));
    showUsageInMenuBar_ = readBool(QStringLiteral("showUsageInMenuBar"));
    playful_ = readBool(QStringLiteral("playful"));
    alertSound_ = readString(QStringLiteral("alertSound"), QStringLiteral("frog"));
    textSize_ = readInt(QStringLiteral("textSize"));
    highContrast_ = readBool(QStringLiteral("highContrast"));
    browserChoice_ = readString(QStringLiteral("browserChoice"), QString());
    phoneType_ = readString(QStringLiteral("phoneType"), QString());
}

QVariant Prefs::read(const QString &key) const {
    if (d_.contains(key))
        return d_.value(key);
    return registeredDefaults().value(key);
}

bool Prefs::readBool(const QString &key) const {
    const QVariant value = read(key);
    if (value.metaType().id() == QMetaType::QStringList)
        return false;
    return value.toBool();
}

// A text that is not a whole number reads as its integer part, or 0.
qint64 Prefs::readInt(const QString &key) const {
    const QVariant value = read(key);
    bool ok = false;
    const qint64 whole = value.toLongLong(&ok);
    if (ok)
        return whole;
    const double real = value.toDouble(&ok);
    return ok ? static_cast<qint64>(real) : 0;
}

// The settings file keeps no types: a text, a number or a truth value reads as its text; a list
// of several words (or no value) gives the fallback.
QString Prefs::readString(const QString &key, const QString &fallback) const {
    const QVariant value = read(key);
    switch (value.metaType().id()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return fallback;
    }
}

QStringList Prefs::textList(const QVariant &value) {
    switch (value.metaType().id()) {
    case QMetaType::QStringList:
        return value.toStringList();
    case QMetaType::QString:
        return value.toString().isEmpty() ? QStringList() : QStringList{value.toString()};
    case QMetaType::QVariantList: {
        QStringList words;
        for (const QVariant &item : value.toList()) {
            if (item.metaType().id() != QMetaType::QString)
                return {};
            words << item.toString();
        }
        return words;
    }
    default:
        return {};
    }
}

QStringList Prefs::readStringList(const QString &key) const {
    return textList(read(key));
}

void Prefs::write(const QString &key, const QVariant &value) {
    d_.setValue(key, value);
    d_.sync();
}

void Prefs::setPairedPhones(const PairedPhones *phones) {
    pairedPhones_ = phones;
}

AlertRules Prefs::alertRules() const {
    AlertRules rules;
    rules.doneEnabled = doneAlerts_;
    rules.needsYouEnabled = needsYouAlerts_;
    rules.phoneEnabled = phoneAlerts_;
    const bool phonePaired = pairedPhones_ && pairedPhones_->hasPairedPhone();
    const bool legacyReady = d_.value(QStringLiteral("legacyNtfyPhoneAlerts"), false).toBool() &&
                             !ntfyTopic_.trimmed().isEmpty();
    rules.phoneTopic = phonePaired || legacyReady ? QStringLiteral("ready") : QString();
    rules.quietHoursEnabled = quietHoursEnabled_;
    rules.quietStart = quietStart_;
    rules.quietEnd = quietEnd_;
    rules.awayOnly = awayOnly_;
    rules.awayMinutes = awayMinutes_;
    rules.skipWhenLooking = skipWhenLooking_;
    return rules;
}

void Prefs::setDoneAlerts(bool value) {
    doneAlerts_ = value;
    emit doneAlertsChanged();
    write(QStringLiteral("doneAlerts"), QVariant(doneAlerts_));
}

void Prefs::setNeedsYouAlerts(bool value) {
    needsYouAlerts_ = value;
    emit needsYouAlertsChanged();
    write(QStringLiteral("needsYouAlerts"), QVariant(needsYouAlerts_));
}

void Prefs::setPhoneAlerts(bool value) {
    phoneAlerts_ = value;
    emit phoneAlertsChanged();
    write(QStringLiteral("phoneAlerts"), QVariant(phoneAlerts_));
}

void Prefs::setNtfyTopic(const QString &value) {
    ntfyTopic_ = value;
    emit ntfyTopicChanged();
    write(QStringLiteral("ntfyTopic"), QVariant(ntfyTopic_));
}

void Prefs::setQuietHoursEnabled(bool value) {
    quietHoursEnabled_ = value;
    emit quietHoursEnabledChanged();
    write(QStringLiteral("quietHoursEnabled"), QVariant(quietHoursEnabled_));
}

void Prefs::setQuietStart(qint64 value) {
    quietStart_ = value;
    emit quietStartChanged();
    write(QStringLiteral("quietStart"), QVariant(quietStart_));
}

void Prefs::setQuietEnd(qint64 value) {
    quietEnd_ = value;
    emit quietEndChanged();
    write(QStringLiteral("quietEnd"), QVariant(quietEnd_));
}

void Prefs::setAwayOnly(bool value) {
    awayOnly_ = value;
    emit awayOnlyChanged();
    write(QStringLiteral("awayOnly"), QVariant(awayOnly_));
}

void Prefs::setAwayMinutes(qint64 value) {
    awayMinutes_ = value;
    emit awayMinutesChanged();
    write(QStringLiteral("awayMinutes"), QVariant(awayMinutes_));
}

void Prefs::setSkipWhenLooking(bool value) {
    skipWhenLooking_ = value;
    emit skipWhenLookingChanged();
    write(QStringLiteral("skipWhenLooking"), QVariant(skipWhenLooking_));
}

void Prefs::setStartAtLoginChoice(bool value) {
    startAtLoginChoice_ = value;
    emit startAtLoginChoiceChanged();
    write(QStringLiteral("startAtLoginChoice"), QVariant(startAtLoginChoice_));
}

void Prefs::setHotKeyCode(qint64 value) {
    hotKeyCode_ = value;
    emit hotKeyCodeChanged();
    write(QStringLiteral("hotKeyCode"), QVariant(hotKeyCode_));
    emit hotKeyChanged();
}

void Prefs::setHotKeyModifiers(qint64 value) {
    hotKeyModifiers_ = value;
    emit hotKeyModifiersChanged();
    write(QStringLiteral("hotKeyModifiers"), QVariant(hotKeyModifiers_));
    emit hotKeyChanged();
}

void Prefs::setPasteGuardEnabled(bool value) {
    pasteGuardEnabled_ = value;
    emit pasteGuardEnabledChanged();
    write(QStringLiteral("pasteGuardEnabled"), QVariant(pasteGuardEnabled_));
    emit pasteGuardConfigChanged();
}

void Prefs::setCustomWords(const QStringList &value) {
    customWords_ = value;
    emit customWordsChanged();
    write(QStringLiteral("customWords"), QVariant(customWords_));
    emit pasteGuardConfigChanged();
}

void Prefs::setOnboardingDone(bool value) {
    onboardingDone_ = value;
    emit onboardingDoneChanged();
    write(QStringLiteral("onboardingDone"), QVariant(onboardingDone_));
}

void Prefs::setDesktopAlerts(bool value) {
    desktopAlerts_ = value;
    emit desktopAlertsChanged();
    write(QStringLiteral("desktopAlerts"), QVariant(desktopAlerts_));
}

void Prefs::setTextSize(qint64 value) {
    textSize_ = value;
    emit textSizeChanged();
    write(QStringLiteral("textSize"), QVariant(textSize_));
}

void Prefs::setHighContrast(bool value) {
    highContrast_ = value;
    emit highContrastChanged();
    write(QStringLiteral("highContrast"), QVariant(highContrast_));
}

void Prefs::setPhoneType(const QString &value) {
    phoneType_ = value;
    emit phoneTypeChanged();
    write(QStringLiteral("phoneType"), QVariant(phoneType_));
}

void Prefs::setBrowserChoice(const QString &value) {
    browserChoice_ = value;
    emit browserChoiceChanged();
    write(QStringLiteral("browserChoice"), QVariant(browserChoice_));
}

void Prefs::setPlayful(bool value) {
    playful_ = value;
    emit playfulChanged();
    write(QStringLiteral("playful"), QVariant(playful_));
}

void Prefs::setAlertSound(const QString &value) {
    alertSound_ = value;
    emit alertSoundChanged();
    write(QStringLiteral("alertSound"), QVariant(alertSound_));
}

void Prefs::setShowUsageInMenuBar(bool value) {
    showUsageInMenuBar_ = value;
    emit showUsageInMenuBarChanged();
    write(QStringLiteral("showUsageInMenuBar"), QVariant(showUsageInMenuBar_));
    emit usageDisplayChanged();
}
