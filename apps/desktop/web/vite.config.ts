// Builds the two pages into ../dist (embedded into the program by CMake).
// Relative addresses, so the pages work under our own URL scheme; the
// bindings and the shell's page-side functions form one shared module.
import { defineConfig } from "vite";

export default defineConfig({
  base: "./",
  build: {
    outDir: "dist",
    emptyOutDir: true,
    target: "es2022",
    // Inlined assets would need data: addresses, which the policy refuses.
    assetsInlineLimit: 0,
    reportCompressedSize: false,
    modulePreload: { polyfill: false },
    rollupOptions: {
      input: { main: "index.html", "web-import": "web-import.html" },
      // The main entry's exports are the on-demand loaders of the screens.
      preserveEntrySignatures: "strict",
      output: {
        manualChunks(id) {
          if (id.includes("/src/lib/") || id.includes("vite/preload-helper")) return "window";
          return undefined;
        },
      },
    },
  },
});
