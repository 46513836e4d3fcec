#include "Quelp/platform/notifications/GnomeBanners.h"

#include <gio/gio.h>

namespace GnomeBanners {

bool switchedOff() {
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    if (!source)
        return false;
    // Looked up first: GSettings ends the process when asked for a schema that is not installed.
    GSettingsSchema *schema =
        g_settings_schema_source_lookup(source, "org.gnome.desktop.notifications", TRUE);
    if (!schema)
        return false;
    bool off = false;
    if (g_settings_schema_has_key(schema, "show-banners")) {
        GSettings *settings = g_settings_new_full(schema, nullptr, nullptr);
        off = !g_settings_get_boolean(settings, "show-banners");
        g_object_unref(settings);
    }
    g_settings_schema_unref(schema);
    return off;
}

} // namespace GnomeBanners
