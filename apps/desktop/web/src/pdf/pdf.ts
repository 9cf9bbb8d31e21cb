// The PDF viewer of document proofs. The worker starts from the address the
// small worker module yields, a module of our own origin; the policy admits
// no evaluated code, so the library never compiles functions from text.

import { GlobalWorkerOptions, getDocument, type PDFDocumentProxy } from "pdfjs-dist";

async function ensureWorker(): Promise<void> {
  if (GlobalWorkerOptions.workerSrc !== "") return;
  const worker = await import("pdfjs-dist/build/pdf.worker.min.mjs?url");
  GlobalWorkerOptions.workerSrc = worker.default;
}

/** Opens the document held in `bytes`. */
export async function openPdf(bytes: Uint8Array): Promise<PDFDocumentProxy> {
  await ensureWorker();
  return getDocument({ data: bytes, isEvalSupported: false }).promise;
}

/** Draws page `pageNumber` (from 1) of `document` into `canvas` at `scale`. */
export async function renderPage(
  document: PDFDocumentProxy,
  pageNumber: number,
  canvas: HTMLCanvasElement,
  scale: number,
): Promise<void> {
  const page = await document.getPage(pageNumber);
  const viewport = page.getViewport({ scale });
  const context = canvas.getContext("2d");
  if (context === null) throw new Error("The canvas has no 2D context.");
  canvas.width = Math.floor(viewport.width);
  canvas.height = Math.floor(viewport.height);
  await page.render({ canvasContext: context, viewport }).promise;
}
