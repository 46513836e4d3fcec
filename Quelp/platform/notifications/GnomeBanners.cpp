#include "Quelp/platform/notifications/GnomeBanners.h"

// Before Qt's headers: Qt's keyword macros would rewrite GIO's field names.
#include <gio/gio.h>

#include "WimbleCore/base/LibrarySymbol.h"
#include "WimbleCore/base/Log.h"

#include <QLibrary>
#include <mutex>

namespace GnomeBanners {

namespace {

// GIO, loaded the first time the switch is read rather than with the program: it and the
// libraries under it cost more to load than the tray icon, and only GNOME has the switch.
struct Gio {
    decltype(&::g_settings_schema_source_get_default) sourceDefault = nullptr;
    decltype(&::g_settings_schema_source_lookup) lookup = nullptr;
    decltype(&::g_settings_schema_has_key) hasKey = nullptr;
    decltype(&::g_settings_schema_unref) schemaUnref = nullptr;
    decltype(&::g_settings_new_full) settingsNew = nullptr;
    decltype(&::g_settings_get_boolean) getBoolean = nullptr;
    decltype(&::g_object_unref) objectUnref = nullptr;
};

// Null when GIO cannot be loaded, which the log says once.
const Gio *gio() {
    static std::once_flag once;
    static Gio functions;
    static bool loaded = false;
    std::call_once(once, [] {
        QLibrary library(QStringLiteral("gio-2.0"), 0);
        Gio &f = functions;
        loaded = library.load() &&
                 resolveSymbol(library, f.sourceDefault, "g_settings_schema_source_get_default") &&
                 resolveSymbol(library, f.lookup, "g_settings_schema_source_lookup") &&
                 resolveSymbol(library, f.hasKey, "g_settings_schema_has_key") &&
                 resolveSymbol(library, f.schemaUnref, "g_settings_schema_unref") &&
                 resolveSymbol(library, f.settingsNew, "g_settings_new_full") &&
                 resolveSymbol(library, f.getBoolean, "g_settings_get_boolean") &&
                 resolveSymbol(library, f.objectUnref, "g_object_unref");
        if (!loaded)
            Log::line(QStringLiteral("Quelp: can't read GNOME's do-not-disturb switch: ") +
                      library.errorString());
    });
    return loaded ? &functions : nullptr;
}

} // namespace

bool switchedOff() {
    const Gio *g = gio();
    if (!g)
        return false;
    GSettingsSchemaSource *source = g->sourceDefault();
    if (!source)
        return false;
    // Looked up first: GSettings ends the process when asked for a schema that is not installed.
    GSettingsSchema *schema = g->lookup(source, "org.gnome.desktop.notifications", TRUE);
    if (!schema)
        return false;
    bool off = false;
    if (g->hasKey(schema, "show-banners")) {
        GSettings *settings = g->settingsNew(schema, nullptr, nullptr);
        off = !g->getBoolean(settings, "show-banners");
        g->objectUnref(settings);
    }
    g->schemaUnref(schema);
    return off;
}

} // namespace GnomeBanners
