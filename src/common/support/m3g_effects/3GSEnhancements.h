// Matrix help for the hand-written materials: what they upload to their own uniforms.
#pragma once

// Transposes a 16-float matrix in place, turning the row-major values of a transform into
// the column order GL takes.
void transpose(float* matrix);
