// What orvex-uidriver.exe and its layout probe (orvex-uidriver-layout.dll)
// agree on. The driver hooks the wizard's thread with the probe's procedure
// (WH_CALLWNDPROC), which Windows loads into the wizard's process, and sends
// the wizard dialog LAYOUT_PROBE_MESSAGE with its own process id; the probe
// measures every shown control there, with the control's own font, and
// writes its report into the driver's file mapping LAYOUT_REPORT_NAME + id.
#pragma once

constexpr const char* LAYOUT_PROBE_MESSAGE = "OrvexLayoutProbe";
constexpr const char* LAYOUT_REPORT_NAME = "OrvexLayoutReport";
constexpr const char* LAYOUT_PROBE_DLL = "orvex-uidriver-layout.dll";
constexpr const char* LAYOUT_PROBE_PROCEDURE = "layout_probe_hook@12";
constexpr unsigned LAYOUT_REPORT_SIZE = 65536;

// The report: "N\n" (the controls measured), then one line per problem.
