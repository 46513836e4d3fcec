#pragma once

#include "WimbleCore/instructions/Instruction.h"
#include "WimbleCore/instructions/InstructionMatches.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class FrogView;
class InstructionRow;
class InstructionStore;
class QLabel;
class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class QuickPasteModel;

// The quick panel's content on its rounded surface: the search field over the saved
// instructions with the keyboard-driven list of matches, or the fill-in form when the model is
// in fill mode. It follows the model and the store at once.
class QuickPasteView : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(const Instruction &, std::optional<QHash<QString, QString>>)>;

    QuickPasteView(QuickPasteModel &model, const InstructionStore &store, Pick onPick,
                   std::function<void()> onClose, QWidget *parent = nullptr);

    static constexpr int width = 560;
    static constexpr int height = 380;
    // Rows are shown as far as the highlight goes, plus this many (more than the panel shows at
    // once), and further as the list is scrolled to their end, so every keystroke over a long
    // list fills in only the few rows it shows, in the rows it already has.
    static constexpr int rowsAhead = 10;

    QLineEdit *searchField() const { return m_search; }
    QList<InstructionRow *> rows() const { return m_rows; }
    QWidget *form() const { return m_form; }
    QLabel *emptyLabel() const { return m_empty; }
    FrogView *emptyFrog() const { return m_emptyFrog; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildSearch();
    void modeChanged();
    void refreshList();
    void refreshHighlight();
    void refreshEmptyState();
    // Shows rows up to the `wanted`th match, reusing the rows made before.
    void makeRows(qsizetype wanted);
    void hideSpareRows();
    void scrolled(int value);
    void pickSelected();

    QuickPasteModel &m_model;
    const InstructionStore &m_store;
    Pick m_onPick;
    std::function<void()> m_onClose;

    QStackedLayout *m_pages = nullptr;
    QWidget *m_searchPage = nullptr;
    QWidget *m_form = nullptr;
    QLineEdit *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QWidget *m_emptyBox = nullptr;
    QLabel *m_empty = nullptr;
    FrogView *m_emptyFrog = nullptr;
    InstructionMatches m_matches;
    // The rows showing matches: the start of `m_pool`, every row made so far.
    QList<InstructionRow *> m_rows;
    QList<InstructionRow *> m_pool;
};
