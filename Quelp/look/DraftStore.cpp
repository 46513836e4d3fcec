/*
 * Keeps drafts and their unsaved flags in two hashes under the same keys, and emits changed after
 * the update, so that a listener reads the new state.
 */
#include "Quelp/look/DraftStore.h"

void DraftStore::start(const QString &key, const QVariant &value) {
    m_values.insert(key, value);
    m_unsaved.insert(key, false);
    emit changed(key);
}

void DraftStore::edit(const QString &key, const QVariant &value) {
    // An equal value leaves the flag alone and emits nothing. The contains test lets a first edit
    // with an invalid QVariant through, since a missing key reads as one too.
    if (m_values.value(key) == value && m_values.contains(key))
        return;
    m_values.insert(key, value);
    m_unsaved.insert(key, true);
    emit changed(key);
}

void DraftStore::markSaved(const QString &key) {
    m_unsaved.insert(key, false);
    emit changed(key);
}

void DraftStore::clear(const QString &key) {
    m_values.remove(key);
    m_unsaved.remove(key);
    emit changed(key);
}
