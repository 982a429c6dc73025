// The vector layer's lane operations that vec_probe.cpp opens to the tests,
// each applied to whole groups of four 32-bit lanes.
#pragma once

enum tavn_probe_op {
    probe_imin,               // imin(a, b)
    probe_imax,               // imax(a, b)
    probe_imul_lo,            // imul_lo(a, b)
    probe_select_f,           // select(c, a, b) on float lanes
    probe_select_i,           // select(c, a, b) on int32 lanes
    probe_permute_lanes,      // permute_lanes(a, c)
    probe_rint_nonneg_to_i4,  // rint_nonneg_to_i4(a)
    probe_vfloor,             // vfloor(a)
    probe_vrint,              // vrint(a)
    probe_lane_i,             // lane<k>(a) into lane k, int32 lanes
    probe_lane_f,             // lane<k>(a) into lane k, float lanes
};
