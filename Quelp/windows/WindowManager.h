#pragma once

#include "Quelp/focus/SettingsWindow.h"

#include "WimbleCore/alerts/SettingsTab.h"
#include "WimbleCore/instructions/Instruction.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class DraftStore;
class LoginItemService;
class LookKit;
class Prefs;
class QWidget;
class WBRoot;
class WindowSystem;

// The registry of Quelp's ordinary windows: "onboarding" (the welcome tour), "editor" (a saved
// instruction) and "settings". Each is made once, kept under its identifier for the life of the
// process, hidden rather than destroyed when closed, and brought forward when opened again.
// Every window's content is wrapped in the look kit's root. The views themselves are handed in
// by the composition root as builders; a window whose builder was not handed in does not open.
// Main thread only.
class WindowManager : public QObject, public SettingsWindow {
    Q_OBJECT
public:
    struct Services {
        LookKit *kit = nullptr;
        Prefs *prefs = nullptr;
        DraftStore *drafts = nullptr;
        WindowSystem *windows = nullptr;   // activation through the window manager; may be unset
        LoginItemService *login = nullptr; // start at login, set by the tour's finish
    };

    using Builder = std::function<QWidget *()>;
    // The editor on a draft; `close` closes the editor window.
    using EditorBuilder =
        std::function<QWidget *(const Instruction &draft, bool isNew, std::function<void()> close)>;
    // The tour on a page; `finish` is the tour's finish action.
    using OnboardingBuilder = std::function<QWidget *(int page, std::function<void()> finish)>;

    static inline const QString onboardingId = QStringLiteral("onboarding");
    static inline const QString editorId = QStringLiteral("editor");
    static inline const QString settingsId = QStringLiteral("settings");

    static WindowManager &shared();

    explicit WindowManager(Services services, QObject *parent = nullptr);
    ~WindowManager() override;

    void setSettingsBuilder(Builder build) { m_settings = std::move(build); }
    void setEditorBuilder(EditorBuilder build) { m_editor = std::move(build); }
    void setOnboardingBuilder(OnboardingBuilder build) { m_onboarding = std::move(build); }

    // The content wrapped in the look kit's root.
    WBRoot *inject(Builder build) const;

    // Opens the window under `id` with new content and `title`, or brings it forward. A window
    // whose draft (the DraftStore entry under its id) is unsaved while it is shown keeps its
    // content: it only comes forward, so nothing typed is lost.
    void show(const QString &id, const QString &title, Builder build, bool resizable);
    // Hides the window under `id`; nothing when there is none.
    void close(const QString &id);
    // With a page, selects it first (settingsTabSelected); then brings the settings window
    // forward, creating it on first use, fixed at its content's size.
    void openSettings(std::optional<SettingsTab> tab = std::nullopt) override;
    // The editor on the given instruction ("Change saved instruction") or on a new empty one
    // ("New saved instruction").
    void openEditor(const std::optional<Instruction> &instruction = std::nullopt);
    // The welcome tour on its first page.
    void openOnboarding();
    // Whether a shown window of the application has the identifier "settings".
    bool settingsVisible() const override;

    // The registered window under an identifier; nullptr when there is none.
    QWidget *window(const QString &id) const;

signals:
    // A page was asked for; the settings window shows it.
    void settingsTabSelected(SettingsTab tab);

private:
    QWidget *create(const QString &id, const QString &title, bool resizable);
    void setContent(QWidget *window, Builder build);
    void bringForward(QWidget *window);
    void askWindowManager(QPointer<QWidget> window, int triesLeft);
    void finishOnboarding();

    Services m_services;
    QHash<QString, QPointer<QWidget>> m_windows;
    Builder m_settings;
    EditorBuilder m_editor;
    OnboardingBuilder m_onboarding;
};
