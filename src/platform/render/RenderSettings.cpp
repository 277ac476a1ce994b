/*
 * Holds the one shared settings object and puts its defaults back at shutdown.
 */
#include "platform/render/RenderSettings.h"

#include "platform/core/StaticReset.h"

namespace gp {

namespace {
RenderSettings g_settings;
GP_ON_SHUTDOWN({ g_settings = RenderSettings{}; });
}  // namespace

RenderSettings& RenderSettings::current() { return g_settings; }

}  // namespace gp
