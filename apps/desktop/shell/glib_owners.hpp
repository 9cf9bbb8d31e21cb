// Owners for what GLib, GIO, GTK and WebKit hand over: an object reference,
// an allocated text, an error, a variant or a byte buffer, released when the
// owner goes. Adopt a value on the line that receives it; a null one owns
// nothing. The one set of such owners for the window and the shell.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>

namespace kelvo::desktop::shell {

struct UnrefObject {
  void operator()(gpointer object) const noexcept { g_object_unref(object); }
};
struct FreeText {
  void operator()(gchar* text) const noexcept { g_free(text); }
};
struct FreeError {
  void operator()(GError* error) const noexcept { g_error_free(error); }
};
struct UnrefVariant {
  void operator()(GVariant* value) const noexcept { g_variant_unref(value); }
};
struct UnrefBytes {
  void operator()(GBytes* bytes) const noexcept { g_bytes_unref(bytes); }
};

// A reference to a GObject of any class (GFile, GInputStream, JSCValue, …).
template <class T>
using Owned = std::unique_ptr<T, UnrefObject>;
using OwnedText = std::unique_ptr<gchar, FreeText>;
using OwnedError = std::unique_ptr<GError, FreeError>;
using OwnedVariant = std::unique_ptr<GVariant, UnrefVariant>;
using OwnedBytes = std::unique_ptr<GBytes, UnrefBytes>;

}  // namespace kelvo::desktop::shell
