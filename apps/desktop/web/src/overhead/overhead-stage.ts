// The drawing stage of the overhead-plan editor: a canvas that fills its
// container at the display's pixel density.

export interface OverheadStage {
  readonly canvas: HTMLCanvasElement;
  readonly context: CanvasRenderingContext2D;
  /** Matches the canvas to its container; call after the container resizes. */
  resize(): void;
}

export function createOverheadStage(container: HTMLElement): OverheadStage {
  const canvas = document.createElement("canvas");
  const context = canvas.getContext("2d");
  if (context === null) throw new Error("The canvas has no 2D context.");
  container.append(canvas);
  const resize = () => {
    const ratio = window.devicePixelRatio || 1;
    canvas.width = Math.round(container.clientWidth * ratio);
    canvas.height = Math.round(container.clientHeight * ratio);
    canvas.style.width = `${container.clientWidth}px`;
    canvas.style.height = `${container.clientHeight}px`;
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
  };
  resize();
  return { canvas, context, resize };
}
