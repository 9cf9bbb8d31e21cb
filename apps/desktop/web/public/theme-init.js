// Runs before the main page's first paint: the stored theme choice decides
// the root's "data-theme" ("system" leaves it to the system's appearance).
try {
  var theme = window.localStorage.getItem("theme");
  if (theme === "system") document.documentElement.removeAttribute("data-theme");
  else if (theme === "light") document.documentElement.setAttribute("data-theme", "light");
} catch (error) {
  // Without storage the page stays dark.
}
