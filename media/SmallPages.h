#pragma once
// Keeps the process's memory in ordinary small pages.
//
// x264 asks the kernel for 2 MB pages for each of its picture buffers, so every buffer
// holds whole 2 MB pages whether it touches them or not: about 15 MB more at 720p, and
// more with larger pictures, for no gain in speed a conversion shows. Call once at
// start, before the media libraries allocate. Programs the process starts inherit the
// setting; they lose nothing but that kernel's optional large pages.
void KeepToSmallPages();
