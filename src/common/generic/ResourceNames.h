// The bundle's resource table: row i is the file name of resource id i. Game data names files
// only by these ids; the content tool writes each file under the same name, so both include
// this one table. Plain constant data with no dependencies.
#pragma once

#include <cstddef>
#include <string_view>

namespace resources {

// The row count fixes the valid ids as 0 to 464 and also sizes the array below, so the two must
// change together. A surplus row does not compile, while a count set too high leaves zero-filled
// rows at the end, whose name is an empty string instead of null. New rows belong at the end: a
// row inserted in the middle shifts every later id, both in the constants below and in game data
// that already stores ids.
constexpr int RESOURCE_COUNT = 465;
// Each row is a fixed 40-byte field: at most 39 characters and a terminating zero.
constexpr size_t NAME_FIELD_BYTES = 40;

// clang-format off
constexpr char RESOURCE_FILENAMES_LIST[RESOURCE_COUNT][NAME_FIELD_BYTES] = {
    "camera.m3g",  // 0
    "chopper.m3g",  // 1
    "effect_bullet.m3g",  // 2
    "effect_collectable.m3g",  // 3
    "vessa.m3g",  // 4
    "vessa_origin_offsets.m3g",  // 5
    "palette_chapter_01.m3g",  // 6
    "palette_chapter_01_02.m3g",  // 7
    "palette_chapter_02.m3g",  // 8
    "palette_chapter_02_02.m3g",  // 9
    "palette_chapter_03.m3g",  // 10
    "palette_chapter_03_02.m3g",  // 11
    "palette_chapter_04.m3g",  // 12
    "palette_chapter_04_02.m3g",  // 13
    "palette_chapter_05.m3g",  // 14
    "palette_chapter_05_02.m3g",  // 15
    "palette_chapter_06.m3g",  // 16
    "palette_chapter_06_02.m3g",  // 17
    "palette_multiplayer_01.m3g",  // 18
    "palette_multiplayer_02.m3g",  // 19
    "palette_multiplayer_03.m3g",  // 20
    "palette_multiplayer_04.m3g",  // 21
    "palette_multiplayer_chapter_01.m3g",  // 22
    "palette_multiplayer_chapter_01_02.m3g",  // 23
    "palette_multiplayer_chapter_02.m3g",  // 24
    "palette_multiplayer_chapter_02_02.m3g",  // 25
    "palette_multiplayer_chapter_03.m3g",  // 26
    "palette_multiplayer_chapter_03_02.m3g",  // 27
    "palette_multiplayer_chapter_04.m3g",  // 28
    "palette_multiplayer_chapter_04_02.m3g",  // 29
    "palette_multiplayer_chapter_05.m3g",  // 30
    "palette_multiplayer_chapter_05_02.m3g",  // 31
    "palette_multiplayer_chapter_06.m3g",  // 32
    "palette_multiplayer_chapter_06_02.m3g",  // 33
    "palette_tutorial.m3g",  // 34
    "palette_tutorial_adv.m3g",  // 35
    "pigeon.m3g",  // 36
    "plane_light.m3g",  // 37
    "Police.m3g",  // 38
    "Police_origin_offsets.m3g",  // 39
    "texture_boss_runner.m3g",  // 40
    "texture_bullet_effect.m3g",  // 41
    "texture_button_effect.m3g",  // 42
    "texture_chapterend_0_0.m3g",  // 43
    "texture_chapterend_0_1.m3g",  // 44
    "texture_chapterend_1_1.m3g",  // 45
    "texture_chapterend_1_2.m3g",  // 46
    "texture_chapterend_2_1.m3g",  // 47
    "texture_chapterend_2_2.m3g",  // 48
    "texture_chapterend_3_1.m3g",  // 49
    "texture_chapterend_3_2.m3g",  // 50
    "texture_chapterend_4_1.m3g",  // 51
    "texture_chapterend_4_2.m3g",  // 52
    "texture_chapterend_5_1.m3g",  // 53
    "texture_chapterend_5_2.m3g",  // 54
    "texture_chapterend_6_1.m3g",  // 55
    "texture_chapterend_6_2.m3g",  // 56
    "texture_chapterend_multiplayer_0_0.m3g",  // 57
    "texture_chapterend_multiplayer_0_1.m3g",  // 58
    "texture_chapterend_multiplayer_1_1.m3g",  // 59
    "texture_chapterend_multiplayer_1_2.m3g",  // 60
    "texture_chapterend_multiplayer_2_1.m3g",  // 61
    "texture_chapterend_multiplayer_2_2.m3g",  // 62
    "texture_chapterend_multiplayer_3_1.m3g",  // 63
    "texture_chapterend_multiplayer_3_2.m3g",  // 64
    "texture_chapterend_multiplayer_4_1.m3g",  // 65
    "texture_chapterend_multiplayer_4_2.m3g",  // 66
    "texture_chapterend_multiplayer_5_1.m3g",  // 67
    "texture_chapterend_multiplayer_5_2.m3g",  // 68
    "texture_chapterend_multiplayer_6_1.m3g",  // 69
    "texture_chapterend_multiplayer_6_2.m3g",  // 70
    "texture_checkpoint_effect.m3g",  // 71
    "texture_chopper.m3g",  // 72
    "texture_collect_effect.m3g",  // 73
    "texture_qk_logo.m3g",  // 74
    "texture_vessa_dusk.m3g",  // 75
    "texture_vessa_gen_interior.m3g",  // 76
    "texture_vessa_ghost.m3g",  // 77
    "texture_vessa_jail.m3g",  // 78
    "texture_vessa_midday.m3g",  // 79
    "texture_vessa_night.m3g",  // 80
    "texture_vessa_underground.m3g",  // 81
    "texture_fx_particles.m3g",  // 82
    "texture_fx_shadow.m3g",  // 83
    "texture_fx_smoke_t1.m3g",  // 84
    "texture_fx_steamjet_t1.m3g",  // 85
    "texture_map_bg_backdrop_dusk.m3g",  // 86
    "texture_map_bg_backdrop_midday.m3g",  // 87
    "texture_map_bg_backdrop_mp1.m3g",  // 88
    "texture_map_bg_backdrop_mp2.m3g",  // 89
    "texture_map_bg_backdrop_mp3.m3g",  // 90
    "texture_map_bg_backdrop_mp4.m3g",  // 91
    "texture_map_bg_backdrop_night.m3g",  // 92
    "texture_map_buildings_dusk.m3g",  // 93
    "texture_map_buildings_midday.m3g",  // 94
    "texture_map_buildings_mp1.m3g",  // 95
    "texture_map_buildings_mp2.m3g",  // 96
    "texture_map_buildings_mp3.m3g",  // 97
    "texture_map_buildings_mp4.m3g",  // 98
    "texture_map_buildings_night.m3g",  // 99
    "texture_map_gen_interior_t1.m3g",  // 100
    "texture_map_gen_interior_t2.m3g",  // 101
    "texture_map_gen_interior_t3.m3g",  // 102
    "texture_map_graffiti_interio.m3g",  // 103
    "texture_map_jail_interior_t1.m3g",  // 104
    "texture_map_jail_interior_t2.m3g",  // 105
    "texture_map_jail_interior_t3.m3g",  // 106
    "texture_map_objects_dusk.m3g",  // 107
    "texture_map_objects_dusk_2.m3g",  // 108
    "texture_map_objects_midday.m3g",  // 109
    "texture_map_objects_midday_2.m3g",  // 110
    "texture_map_objects_night.m3g",  // 111
    "texture_map_objects_night_2.m3g",  // 112
    "texture_map_underground_interior_t1.m3g",  // 113
    "texture_map_underground_interior_t2.m3g",  // 114
    "texture_map_underground_interior_t3.m3g",  // 115
    "texture_sv_blue_badge.m3g",  // 116
    "texture_sv_red_badge.m3g",  // 117
    "texture_skyvault_logo.m3g",  // 118
    "texture_skyvault_logo_sml.m3g",  // 119
    "texture_multiplayerend_baggage.m3g",  // 120
    "texture_multiplayerend_joust.m3g",  // 121
    "texture_multiplayerend_pinball.m3g",  // 122
    "texture_multiplayerend_steps.m3g",  // 123
    "texture_pain_effect.m3g",  // 124
    "texture_pigeon.m3g",  // 125
    "texture_plane_light.m3g",  // 126
    "texture_police_riot.m3g",  // 127
    "texture_policelight.m3g",  // 128
    "texture_reflection_dusk.m3g",  // 129
    "texture_reflection_midday.m3g",  // 130
    "texture_reflection_night.m3g",  // 131
    "texture_Runner.m3g",  // 132
    "texture_sound_icon_off.m3g",  // 133
    "texture_sound_icon_on.m3g",  // 134
    "texture_sound_icon_slider.m3g",  // 135
    "texture_sound_icon_slider_disabled.m3g",  // 136
    "texture_speedrun_star.m3g",  // 137
    "texture_ui_button_arrow_active.m3g",  // 138
    "texture_ui_button_arrow_disabled.m3g",  // 139
    "texture_ui_button_major.m3g",  // 140
    "texture_ui_button_massive.m3g",  // 141
    "texture_ui_button_mg.m3g",  // 142
    "texture_ui_button_minor.m3g",  // 143
    "texture_ui_city.m3g",  // 144
    "texture_ui_complete_bags.m3g",  // 145
    "texture_ui_loading_border.m3g",  // 146
    "texture_ui_loading_border_blue.m3g",  // 147
    "texture_ui_loading_border_red.m3g",  // 148
    "texture_ui_loading_text_blank.m3g",  // 149
    "texture_ui_ribbon_red_left.m3g",  // 150
    "texture_ui_ribbon_red_right.m3g",  // 151
    "texture_ui_ribbon_white_left.m3g",  // 152
    "texture_ui_ribbon_white_right.m3g",  // 153
    "texture_ui_ticker_bar.m3g",  // 154
    "texture_ui_window.m3g",  // 155
    "texture_unlockable_01.m3g",  // 156
    "texture_unlockable_02.m3g",  // 157
    "texture_unlockable_03.m3g",  // 158
    "texture_unlockable_04.m3g",  // 159
    "texture_unlockable_05.m3g",  // 160
    "texture_unlockable_06.m3g",  // 161
    "texture_unlockable_07.m3g",  // 162
    "texture_unlockable_08.m3g",  // 163
    "texture_unlockable_09.m3g",  // 164
    "texture_unlockable_10.m3g",  // 165
    "texture_unlockable_11.m3g",  // 166
    "texture_unlockable_12.m3g",  // 167
    "texture_unlockable_13.m3g",  // 168
    "texture_unlockable_14.m3g",  // 169
    "texture_unlockable_15.m3g",  // 170
    "texture_unlockable_16.m3g",  // 171
    "texture_unlockable_17.m3g",  // 172
    "texture_unlockable_18.m3g",  // 173
    "texture_unlockable_19.m3g",  // 174
    "texture_unlockable_20.m3g",  // 175
    "texture_unlockable_locked.m3g",  // 176
    "ui_camera.m3g",  // 177
    "ui_city.m3g",  // 178
    "ui_loading.m3g",  // 179
    "ui_loading_short.m3g",  // 180
    "achievement_data.bin",  // 181
    "anim3d.bin",  // 182
    "animation_blenders.bin",  // 183
    "animdata.bin",  // 184
    "chapter_01.bin",  // 185
    "chapter_01_02.bin",  // 186
    "chapter_02.bin",  // 187
    "chapter_02_02.bin",  // 188
    "chapter_03.bin",  // 189
    "chapter_03_02.bin",  // 190
    "chapter_04.bin",  // 191
    "chapter_04_02.bin",  // 192
    "chapter_05.bin",  // 193
    "chapter_05_02.bin",  // 194
    "chapter_06.bin",  // 195
    "chapter_06_02.bin",  // 196
    "color.bin",  // 197
    "game_objects.bin",  // 198
    "image.bin",  // 199
    "level_data.bin",  // 200
    "loading_screen_data.bin",  // 201
    "m3g_assets.bin",  // 202
    "materials.bin",  // 203
    "multiplayer_01.bin",  // 204
    "multiplayer_02.bin",  // 205
    "multiplayer_03.bin",  // 206
    "multiplayer_04.bin",  // 207
    "multiplayer_chapter_01.bin",  // 208
    "multiplayer_chapter_01_02.bin",  // 209
    "multiplayer_chapter_02.bin",  // 210
    "multiplayer_chapter_02_02.bin",  // 211
    "multiplayer_chapter_03.bin",  // 212
    "multiplayer_chapter_03_02.bin",  // 213
    "multiplayer_chapter_04.bin",  // 214
    "multiplayer_chapter_04_02.bin",  // 215
    "multiplayer_chapter_05.bin",  // 216
    "multiplayer_chapter_05_02.bin",  // 217
    "multiplayer_chapter_06.bin",  // 218
    "multiplayer_chapter_06_02.bin",  // 219
    "quads.bin",  // 220
    "runner_data.bin",  // 221
    "sound_sequencer.bin",  // 222
    "soundevents.bin",  // 223
    "soundpools.bin",  // 224
    "tutorial.bin",  // 225
    "tutorial_adv.bin",  // 226
    "unlockables.bin",  // 227
    "fonts.bin",  // 228
    "HelveticaNeueLTStd_MdExO.otf",  // 229
    "Connect_iphone.png",  // 230
    "loading_run.png",  // 231
    "Logout_iphone.png",  // 232
    "ui_loading_icon_norunning.png",  // 233
    "ui_loading_icon_stars.png",  // 234
    "ui_loading_icon_tick.png",  // 235
    "ui_loading_text_blank.png",  // 236
    "ui_loading_text_blank_short.png",  // 237
    "unlockable_01.png",  // 238
    "unlockable_02.png",  // 239
    "unlockable_03.png",  // 240
    "unlockable_04.png",  // 241
    "unlockable_05.png",  // 242
    "unlockable_06.png",  // 243
    "unlockable_07.png",  // 244
    "unlockable_08.png",  // 245
    "unlockable_09.png",  // 246
    "unlockable_10.png",  // 247
    "unlockable_11.png",  // 248
    "unlockable_12.png",  // 249
    "unlockable_13.png",  // 250
    "unlockable_14.png",  // 251
    "unlockable_15.png",  // 252
    "unlockable_16.png",  // 253
    "unlockable_17.png",  // 254
    "unlockable_18.png",  // 255
    "unlockable_19.png",  // 256
    "unlockable_20.png",  // 257
    "bgm_Ambience_01.caf",  // 258
    "bgm_Ambience_02.caf",  // 259
    "bgm_Ambience_03.caf",  // 260
    "bgm_Ambience_04.caf",  // 261
    "bgm_Ambience_05.caf",  // 262
    "bgm_Ambience_06.caf",  // 263
    "bgm_Ambience_07.caf",  // 264
    "bgm_Ambience_08.caf",  // 265
    "bgm_Ambience_09.caf",  // 266
    "bgm_Ambience_10.caf",  // 267
    "bgm_BF_Casio_theme.caf",  // 268
    "bgm_Chase_01.caf",  // 269
    "bgm_Chase_02.caf",  // 270
    "bgm_Chase_03.caf",  // 271
    "bgm_Chase_04.caf",  // 272
    "bgm_Chase_05.caf",  // 273
    "bgm_Chase_06.caf",  // 274
    "bgm_Chase_07.caf",  // 275
    "bgm_Chase_08.caf",  // 276
    "bgm_Combat_01.caf",  // 277
    "bgm_Combat_02.caf",  // 278
    "bgm_Combat_03.caf",  // 279
    "bgm_Combat_04.caf",  // 280
    "bgm_Combat_05.caf",  // 281
    "bgm_Combat_06.caf",  // 282
    "bgm_Combat_07.caf",  // 283
    "bgm_Combat_08.caf",  // 284
    "bgm_Combat_09.caf",  // 285
    "bgm_Inverted_Stinger_01.caf",  // 286
    "bgm_Puzzle_01.caf",  // 287
    "bgm_Puzzle_02.caf",  // 288
    "bgm_Puzzle_03.caf",  // 289
    "bgm_Puzzle_04.caf",  // 290
    "bgm_Puzzle_05.caf",  // 291
    "bgm_Puzzle_06.caf",  // 292
    "bgm_Puzzle_intro.caf",  // 293
    "bgm_Reversed_stinger_01.caf",  // 294
    "bgm_Closing_Song.caf",  // 295
    "bgm_Closing_Song_Remix.caf",  // 296
    "sfx_AI_Scream_Short_03.wav",  // 297
    "sfx_AI_Scream_Short_04.wav",  // 298
    "sfx_AI_Scream_Short_05.wav",  // 299
    "sfx_AI_Scream_Short_06.wav",  // 300
    "sfx_bag_stinger.wav",  // 301
    "sfx_Blades_Far.wav",  // 302
    "sfx_Blades_Near.wav",  // 303
    "sfx_Breath_Soft_Short_In_01.wav",  // 304
    "sfx_Breath_Soft_Short_In_02.wav",  // 305
    "sfx_Breath_Soft_Short_In_03.wav",  // 306
    "sfx_Breath_Soft_Short_In_04.wav",  // 307
    "sfx_Breath_Soft_Short_In_05.wav",  // 308
    "sfx_Breath_Soft_Short_In_06.wav",  // 309
    "sfx_Breath_Soft_Short_In_07.wav",  // 310
    "sfx_Breath_Soft_Short_In_08.wav",  // 311
    "sfx_Breath_Soft_Short_Out_01.wav",  // 312
    "sfx_Breath_Soft_Short_Out_02.wav",  // 313
    "sfx_Breath_Soft_Short_Out_03.wav",  // 314
    "sfx_Breath_Soft_Short_Out_04.wav",  // 315
    "sfx_Breath_Soft_Short_Out_05.wav",  // 316
    "sfx_Breath_Soft_Short_Out_06.wav",  // 317
    "sfx_Breath_Soft_Short_Out_07.wav",  // 318
    "sfx_Breath_Soft_Short_Out_08.wav",  // 319
    "sfx_checkpoint.wav",  // 320
    "sfx_combat_start_1.wav",  // 321
    "sfx_combat_start_2.wav",  // 322
    "sfx_combat_start_3.wav",  // 323
    "sfx_combat_start_4.wav",  // 324
    "sfx_combat_success_1.wav",  // 325
    "sfx_combat_success_2.wav",  // 326
    "sfx_combat_success_3.wav",  // 327
    "sfx_combat_success_4.wav",  // 328
    "sfx_combat_success_5.wav",  // 329
    "sfx_ConcreteFootStepRun_01.wav",  // 330
    "sfx_ConcreteFootStepRun_02.wav",  // 331
    "sfx_ConcreteFootStepRun_03.wav",  // 332
    "sfx_ConcreteFootStepRun_04.wav",  // 333
    "sfx_ConcreteFootStepRun_05.wav",  // 334
    "sfx_ConcreteFootStepRun_06.wav",  // 335
    "sfx_ConcreteFootStepRun_07.wav",  // 336
    "sfx_ConcreteFootStepRun_08.wav",  // 337
    "sfx_ConcreteFootStepRun_09.wav",  // 338
    "sfx_ConcreteFootStepRun_10.wav",  // 339
    "sfx_ConcreteFootStepRun_11.wav",  // 340
    "sfx_ConcreteFootStepRun_12.wav",  // 341
    "sfx_ConcreteFootStepRun_13.wav",  // 342
    "sfx_ConcreteFootStepRun_14.wav",  // 343
    "sfx_death_01.wav",  // 344
    "sfx_Fist_Head_01.wav",  // 345
    "sfx_Fist_Head_02.wav",  // 346
    "sfx_Fist_Head_03.wav",  // 347
    "sfx_Foot_Body_01.wav",  // 348
    "sfx_Foot_Body_02.wav",  // 349
    "sfx_GLOCK_01.wav",  // 350
    "sfx_GLOCK_02.wav",  // 351
    "sfx_GLOCK_03.wav",  // 352
    "sfx_HeliStart_1.wav",  // 353
    "sfx_Impact_01.wav",  // 354
    "sfx_Impact_02.wav",  // 355
    "sfx_Impact_03.wav",  // 356
    "sfx_Impact_04.wav",  // 357
    "sfx_Impact_05.wav",  // 358
    "sfx_Impact_06.wav",  // 359
    "sfx_Impact_07.wav",  // 360
    "sfx_Impact_08.wav",  // 361
    "sfx_Impact_09.wav",  // 362
    "sfx_Impact_Hard_06_M.wav",  // 363
    "sfx_Impact_Hard_14_M.wav",  // 364
    "sfx_Impact_Med_01.wav",  // 365
    "sfx_Impact_Med_02.wav",  // 366
    "sfx_Impact_Med_03.wav",  // 367
    "sfx_Impact_Med_03_M.wav",  // 368
    "sfx_Impact_Med_04.wav",  // 369
    "sfx_Impact_Med_04_M.wav",  // 370
    "sfx_Impact_Med_05.wav",  // 371
    "sfx_Impact_Med_06.wav",  // 372
    "sfx_Impact_Med_07.wav",  // 373
    "sfx_Impact_Med_08.wav",  // 374
    "sfx_Impact_Med_09.wav",  // 375
    "sfx_Impact_Med_10.wav",  // 376
    "sfx_Impact_Med_11.wav",  // 377
    "sfx_Impact_Med_12.wav",  // 378
    "sfx_Impact_Med_13.wav",  // 379
    "sfx_Impact_Med_14.wav",  // 380
    "sfx_Impact_Soft_01_M.wav",  // 381
    "sfx_Impact_Soft_02.wav",  // 382
    "sfx_Impact_Soft_04.wav",  // 383
    "sfx_Impact_Soft_12.wav",  // 384
    "sfx_Inverted_Stinger_01.wav",  // 385
    "sfx_KickBack_01.wav",  // 386
    "sfx_KickBack_02.wav",  // 387
    "sfx_KickSide_01.wav",  // 388
    "sfx_KickSide_02.wav",  // 389
    "sfx_MetalCraneFootStepRun_01.wav",  // 390
    "sfx_MetalCraneFootStepRun_02.wav",  // 391
    "sfx_MetalCraneFootStepRun_03.wav",  // 392
    "sfx_MetalCraneFootStepRun_04.wav",  // 393
    "sfx_MetalCraneFootStepRun_05.wav",  // 394
    "sfx_MetalCraneFootStepRun_06.wav",  // 395
    "sfx_MetalCraneFootStepRun_07.wav",  // 396
    "sfx_MetalCraneFootStepRun_08.wav",  // 397
    "sfx_MetalCraneFootStepRun_09.wav",  // 398
    "sfx_MetalCraneFootStepRun_10.wav",  // 399
    "sfx_MetalDuctFootstepRun_01.wav",  // 400
    "sfx_MetalDuctFootstepRun_02.wav",  // 401
    "sfx_MetalDuctFootstepRun_03.wav",  // 402
    "sfx_MetalDuctFootstepRun_04.wav",  // 403
    "sfx_MetalDuctFootstepRun_05.wav",  // 404
    "sfx_MetalDuctFootstepRun_06.wav",  // 405
    "sfx_MetalDuctFootstepRun_07.wav",  // 406
    "sfx_MetalDuctFootstepRun_08.wav",  // 407
    "sfx_MetalDuctFootstepRun_09.wav",  // 408
    "sfx_MetalDuctFootstepRun_11.wav",  // 409
    "sfx_MetalDuctFootstepRun_12.wav",  // 410
    "sfx_MetalGantryFootStepRun_01.wav",  // 411
    "sfx_MetalGantryFootStepRun_02.wav",  // 412
    "sfx_MetalGantryFootStepRun_03.wav",  // 413
    "sfx_MetalGantryFootStepRun_04.wav",  // 414
    "sfx_MetalGantryFootStepRun_05.wav",  // 415
    "sfx_MetalGantryFootStepRun_06.wav",  // 416
    "sfx_MetalGantryFootStepRun_07.wav",  // 417
    "sfx_MetalGantryFootStepRun_08.wav",  // 418
    "sfx_MiniMe_01.wav",  // 419
    "sfx_MiniMe_02.wav",  // 420
    "sfx_MiniMe_03.wav",  // 421
    "sfx_Oral_Strain_Medium_01_M.wav",  // 422
    "sfx_Oral_Strain_Medium_02_M.wav",  // 423
    "sfx_Oral_Strain_Medium_03_M.wav",  // 424
    "sfx_Overhead.wav",  // 425
    "sfx_pigeon_wings.wav",  // 426
    "sfx_Puzzle_intro.wav",  // 427
    "sfx_Reversed_stinger_01.wav",  // 428
    "sfx_slide_in.wav",  // 429
    "sfx_slide_loop.wav",  // 430
    "sfx_slide_out.wav",  // 431
    "sfx_steam.wav",  // 432
    "sfx_Stinger_01.wav",  // 433
    "sfx_Stinger_02.wav",  // 434
    "sfx_Stinger_03.wav",  // 435
    "sfx_Stinger_04.wav",  // 436
    "sfx_Strain_Medium_1_M.wav",  // 437
    "sfx_Strain_Medium_7_M.wav",  // 438
    "sfx_Strain_Soft_1.wav",  // 439
    "sfx_Strain_Soft_1_M.wav",  // 440
    "sfx_Strain_Soft_2.wav",  // 441
    "sfx_Strain_Soft_3.wav",  // 442
    "sfx_Strain_Soft_4.wav",  // 443
    "sfx_Strain_Soft_5.wav",  // 444
    "sfx_Strain_Soft_6.wav",  // 445
    "sfx_Strain_Soft_7.wav",  // 446
    "sfx_Strain_Soft_8.wav",  // 447
    "sfx_timer_down.wav",  // 448
    "sfx_ui_neg.wav",  // 449
    "sfx_ui_pos.wav",  // 450
    "sfx_wilhelm_scream.wav",  // 451
    "sfx_WoodPlanksFootStepRun_01.wav",  // 452
    "sfx_WoodPlanksFootStepRun_02.wav",  // 453
    "sfx_WoodPlanksFootStepRun_03.wav",  // 454
    "sfx_WoodPlanksFootStepRun_04.wav",  // 455
    "sfx_WoodPlanksFootStepRun_05.wav",  // 456
    "sfx_WoodPlanksFootStepRun_06.wav",  // 457
    "sfx_WoodPlanksFootStepRun_07.wav",  // 458
    "sfx_WoodPlanksFootStepRun_08.wav",  // 459
    "sfx_WoodPlanksFootStepRun_09.wav",  // 460
    "sfx_WoodPlanksFootStepRun_10.wav",  // 461
    "sfx_zip_in.wav",  // 462
    "sfx_zip_loop.wav",  // 463
    "sfx_zip_out.wav",  // 464
};
// clang-format on

// The file name of a resource id, or null for an id outside the table.
constexpr char const* resourceFileName(int id) {
    // Both bounds are tested before the table is indexed: 464 gives "sfx_zip_out.wav", while 465
    // and -1 give null. The pointer leads into the constant table itself, so it stays valid for
    // the whole run and is not to be freed. Being constexpr, the lookup also serves the
    // compile-time checks further down.
    return id >= 0 && id < RESOURCE_COUNT ? RESOURCE_FILENAMES_LIST[id] : nullptr;
}

// The single files that the game and the content tool name by id. The table rows of resources
// named in groups (level maps, sounds, palettes, textures) come from the game's data tables.
inline constexpr int CAMERA_FILE = 0;                 // the game camera's animated nodes
// Model and texture are separate rows: this one is the scene file, while texture_chopper.m3g is
// row 72. The same split holds for the other models named here.
inline constexpr int CHOPPER_FILE = 1;                // the helicopter
// Easily confused with BULLET_EFFECT_TEXTURE: this is effect_bullet.m3g in row 2, that one is
// texture_bullet_effect.m3g in row 41. The name check tells the two apart.
inline constexpr int BULLET_FILE = 2;                 // the helicopter's bullet effect
// The matching texture row spells the word differently, texture_collect_effect.m3g in row 73, so a
// text search for "collectable" finds only this row.
inline constexpr int COLLECTABLE_FILE = 3;            // the bag's pick-up effect
// The skins are rows of their own, 75 to 81, so the one rig can be shown with any of them.
inline constexpr int VESSA_FILE = 4;                  // the runner's rig and clips
// The offsets follow their rig by one row, 4 and then 5. The police pair is laid out the same way,
// with the rig in row 38 and its offsets in row 39.
inline constexpr int VESSA_ORIGIN_FILE = 5;           // the runner's per-clip origin offsets
// The jump from 5 to 36 steps over the palettes, rows 6 to 35, which are named in groups by the
// data tables and so have no constants here.
inline constexpr int PIGEON_FILE = 36;                // the pigeons that scatter
// This is the scene file; its texture, texture_plane_light.m3g, is row 126.
inline constexpr int PLANE_LIGHT_FILE = 37;           // the aircraft warning light
// The file name starts with a capital letter, "Police.m3g", and the check below compares case, so
// a row respelled in lower case would stop the build.
inline constexpr int POLICE_FILE = 38;                // the police runner's rig
// Not to be mixed up with CAMERA_FILE, row 0, which belongs to the game scene; this path is for
// the menus.
inline constexpr int UI_CAMERA_FILE = 177;            // the menu camera's path
// Only the geometry is in this row. The textures that go with it are named further down:
// CITY_TEXTURE for the facades and the DUSK_ constants for sky, roofs and streets.
inline constexpr int UI_CITY_FILE = 178;              // the menu's city
// The first of the .bin rows, which run from 181 to 228. The rows before it, 0 to 180, are all
// .m3g scene files, so an id below 181 suits the scene loaders and one in this run is plain data.
inline constexpr int ACHIEVEMENT_TABLE_FILE = 181;    // the achievements and their conditions
// Close in name to ANIMDATA_FILE two rows on, but a different table: this one lists the 3D clips,
// that one the 2D animations.
inline constexpr int ANIM3D_FILE = 182;               // the 3D clip table
// Entries of this file are turned into animation controller user ids through
// ResourceManager::ANIMATION_CONTROLLER_LOOKUP, so a change to the order of its entries has to be
// matched in that table.
inline constexpr int BLEND_SETS_FILE = 183;           // the runners' animation blend sets
// The 2D animations are spread over three files, this one, COLOUR_FILE and IMAGE_FILE, which are
// not in adjacent rows (184, 197 and 199).
inline constexpr int ANIMDATA_FILE = 184;             // the 2D animations
// The constant and the file are spelled differently: the file is "color.bin", and both the table
// row and the check must keep that spelling.
inline constexpr int COLOUR_FILE = 197;               // the 2D animations' colours
// Rows 185 to 196, just before the colour file, are the chapter files, two per chapter: chapter n
// starts at 185 + 2 * (n - 1), so chapter 3 has rows 189 and 190. They are reached through the
// data tables and need no constants.
inline constexpr int GAME_OBJECTS_FILE = 198;         // the level objects' types
// Despite its name this is a .bin table and not a picture to decode; the .png rows run from 230 to
// 257.
inline constexpr int IMAGE_FILE = 199;                // the 2D animations' sub-images
// One table for the levels, apart from the level files themselves, which sit in rows 185 to 196,
// 204 to 219 and 225 to 226.
inline constexpr int LEVEL_DATA_FILE = 200;           // the level table
// Describes the pages; what they are drawn with has ids of its own, the pictures from
// LOADING_RUN_PICTURE to SHORT_PAGE_PICTURE and the scene files UI_LOADING_FILE and
// UI_LOADING_SHORT_FILE.
inline constexpr int LOADING_SCREENS_FILE = 201;      // the loading pages
// The game reaches the second group of constants, from BOSS_TEXTURE on, through this registry, so
// the ids stored in it have to agree with the rows of this table.
inline constexpr int M3G_ASSETS_FILE = 202;           // the asset registry
// The ids in QuadIds.h count entries inside this one file and are not resource ids. For example,
// quadmeshes::TINT is quad 78, while resource 78 is texture_vessa_jail.m3g; passing one kind for
// the other compiles, since both are plain int.
inline constexpr int QUADS_FILE = 220;                // the quad groups
// Numbers for the runners' movement only; their clips and blend sets come from ANIM3D_FILE and
// BLEND_SETS_FILE.
inline constexpr int RUNNER_DATA_FILE = 221;          // the runners' movement tables
// The first of three neighbouring sound tables, 222 to 224. The recordings lie much further down:
// music in rows 258 to 296 as .caf files, effects in rows 297 to 464 as .wav files.
inline constexpr int SEQUENCER_FILE = 222;            // the music sequencer's tracks
// A table of events and not a recording; the sound files' own ids start at 258.
inline constexpr int SOUND_EVENTS_FILE = 223;         // the sound events
// Last of the three sound tables. The next rows, 225 and 226, are the tutorial files, so the run
// must not be extended by counting on from here.
inline constexpr int SOUND_POOLS_FILE = 224;          // the sound pools
inline constexpr int UNLOCKABLES_FILE = 227;          // the unlockable pictures' table
// The last .bin row. The font file that follows in row 229 is an outline font and not part of this
// table.
inline constexpr int FONTS_FILE = 228;                // the font table
// From here on the named rows are .png files, opened with ResourceManager::loadImage and not with
// the scene loaders.
inline constexpr int LOADING_RUN_PICTURE = 231;       // the running figure of the loading screens
// One of three icons in a row, 233 to 235; the star is the middle one.
inline constexpr int STARS_PICTURE = 234;             // the loading pages' star icon
// The same panel name also exists as a texture, texture_ui_loading_text_blank.m3g in row 149; this
// id is the .png form. Tall comes before short here, in the same order as UI_LOADING_FILE and
// UI_LOADING_SHORT_FILE.
inline constexpr int TALL_PAGE_PICTURE = 236;         // a tall loading page's blank panel
// The two panel names differ only in the ending "_short", which the check can tell apart because
// it compares whole names.
inline constexpr int SHORT_PAGE_PICTURE = 237;        // a short loading page's blank panel
// Picture k, counted from 0, is this id plus k, for k below 20: the last is 238 + 19 = 257, and
// 258 is already a music file. The check below pins only the first row, so the 20 rows must be
// kept together and in order by hand. The quads from quadmeshes::FIRST_UNLOCKABLE, 45 to 64, are a
// run of the same length.
inline constexpr int FIRST_UNLOCKABLE_PICTURE = 238;  // the first of the 20 saved pictures

// Textures and pages that the content tool writes for the asset registry (the game reaches them
// through the registry).
// The boss runner's skin.
inline constexpr int BOSS_TEXTURE = 40;
// The runner's skin by each chapter's light.
inline constexpr int VESSA_DUSK_TEXTURE = 75;
// The seven skins fill rows 75 to 81 in alphabetical order of their file names, not in the order
// of the chapters, so a chapter number cannot be added to the first one to find its skin.
inline constexpr int VESSA_INTERIOR_TEXTURE = 76;
// Every skin goes on the same rig, VESSA_FILE, so changing the look means changing the texture and
// not the model.
inline constexpr int VESSA_GHOST_TEXTURE = 77;
// The interior textures of the map for this setting are rows 104 to 106, separate from the skin.
inline constexpr int VESSA_JAIL_TEXTURE = 78;
// Midday comes after dusk in the table, 79 against 75, so the ids say nothing about the time of
// day.
inline constexpr int VESSA_MIDDAY_TEXTURE = 79;
// The night skin is next to midday here, but the map textures for the two lights are not always
// neighbours, so the offset between them cannot be reused for other rows.
inline constexpr int VESSA_NIGHT_TEXTURE = 80;
// The last skin of the run; the next row, 82, is the particle atlas, so a loop that starts at
// VESSA_DUSK_TEXTURE has to stop after seven.
inline constexpr int VESSA_UNDERGROUND_TEXTURE = 81;
// The police runners' skins.
inline constexpr int POLICE_RIOT_TEXTURE = 127;
// The file is called texture_policelight.m3g, which reads like a lamp but is used here as a skin.
// It is unrelated to PLANE_LIGHT_FILE and its texture.
inline constexpr int POLICE_TEXTURE = 128;
// The rival's skin.
inline constexpr int RIVAL_TEXTURE = 132;
// The tall and the short loading page.
inline constexpr int UI_LOADING_FILE = 179;
// Always the row after the tall page, 179 and then 180.
inline constexpr int UI_LOADING_SHORT_FILE = 180;
// The menu city's facades.
inline constexpr int CITY_TEXTURE = 144;
// The loading page's frame in white, blue and red.
inline constexpr int BORDER_TEXTURE = 146;
// The frames are in the order white, blue, red. The white one has no colour in its file name, so
// the three names share the same beginning and only a comparison of the whole name separates them.
inline constexpr int BORDER_BLUE_TEXTURE = 147;
// Two rows after the white frame, 146 + 2 = 148. Row 149 is no longer a frame but the texture of
// the blank text panel.
inline constexpr int BORDER_RED_TEXTURE = 148;
// The windows' reflections by each light.
inline constexpr int REFLECTION_DUSK_TEXTURE = 129;
// For the reflections the order is dusk, midday, night in consecutive rows, 129 to 131.
inline constexpr int REFLECTION_MIDDAY_TEXTURE = 130;
// Night is dusk plus 2 here, but this does not carry over to the map textures: among the backdrops
// dusk is 86 and night is 92, with midday and the four mp rows between them.
inline constexpr int REFLECTION_NIGHT_TEXTURE = 131;
// The loading page's night sky.
inline constexpr int NIGHT_BACKDROP_TEXTURE = 92;
// The menu city's sky and roofs.
inline constexpr int DUSK_BACKDROP_TEXTURE = 86;
// The row right after the night backdrop, 92, though it belongs to another family: the backdrops
// are rows 86 to 92 and the buildings 93 to 99, each in the order dusk, midday, mp1 to mp4, night.
// The dusk pair is therefore 7 rows apart.
inline constexpr int DUSK_BUILDINGS_TEXTURE = 93;
// The menu city's streets.
inline constexpr int DUSK_OBJECTS_TEXTURE = 107;
// The bullet's glow.
inline constexpr int BULLET_EFFECT_TEXTURE = 41;
// The particle atlas.
inline constexpr int PARTICLES_TEXTURE = 82;

// Each named id is the file its name says.
constexpr bool namedAs(int id, std::string_view name) {
    // Goes through the same bounds-checked lookup the game uses, so a constant outside the table
    // yields null here instead of an invalid read.
    char const* const file = resourceFileName(id);
    // The null test has to come first, because building a string_view from a null pointer is
    // undefined. The view ends at the terminating zero and not at the 40-byte field, so the
    // padding takes no part. Length and case both count: "vessa.m3g" does not match row 5,
    // "vessa_origin_offsets.m3g".
    return file && std::string_view(file) == name;
}
// These checks tie each constant to its row at compile time and cost nothing at run time. If a row
// were inserted before row 3, COLLECTABLE_FILE would name the wrong file and the build would stop
// here. Only rows with a constant are pinned; a swap of two others, such as the palettes in rows 6
// and 7, passes, so the order of those must be kept with the data that refers to them. A new
// constant needs its own line in one of these groups.
static_assert(namedAs(CAMERA_FILE, "camera.m3g") && namedAs(CHOPPER_FILE, "chopper.m3g") &&
              namedAs(BULLET_FILE, "effect_bullet.m3g") &&
              namedAs(COLLECTABLE_FILE, "effect_collectable.m3g") &&
              namedAs(VESSA_FILE, "vessa.m3g") &&
              namedAs(VESSA_ORIGIN_FILE, "vessa_origin_offsets.m3g") &&
              namedAs(PIGEON_FILE, "pigeon.m3g") && namedAs(PLANE_LIGHT_FILE, "plane_light.m3g") &&
              namedAs(POLICE_FILE, "Police.m3g") && namedAs(UI_CAMERA_FILE, "ui_camera.m3g") &&
              namedAs(UI_CITY_FILE, "ui_city.m3g"));
// The data tables, in row order from 181 to 228. A mix-up here would hand one table's bytes to the
// reader of another, which the compiler could not notice from the int ids alone.
static_assert(namedAs(ACHIEVEMENT_TABLE_FILE, "achievement_data.bin") &&
              namedAs(ANIM3D_FILE, "anim3d.bin") &&
              namedAs(BLEND_SETS_FILE, "animation_blenders.bin") &&
              namedAs(ANIMDATA_FILE, "animdata.bin") && namedAs(COLOUR_FILE, "color.bin") &&
              namedAs(GAME_OBJECTS_FILE, "game_objects.bin") && namedAs(IMAGE_FILE, "image.bin") &&
              namedAs(LEVEL_DATA_FILE, "level_data.bin") &&
              namedAs(LOADING_SCREENS_FILE, "loading_screen_data.bin") &&
              namedAs(M3G_ASSETS_FILE, "m3g_assets.bin") && namedAs(QUADS_FILE, "quads.bin") &&
              namedAs(RUNNER_DATA_FILE, "runner_data.bin") &&
              namedAs(SEQUENCER_FILE, "sound_sequencer.bin") &&
              namedAs(SOUND_EVENTS_FILE, "soundevents.bin") &&
              namedAs(SOUND_POOLS_FILE, "soundpools.bin") &&
              namedAs(UNLOCKABLES_FILE, "unlockables.bin") && namedAs(FONTS_FILE, "fonts.bin"));
// The .png files. For the saved pictures only the first name is compared; the other 19 are reached
// by adding to it and rely on their order in the table.
static_assert(namedAs(LOADING_RUN_PICTURE, "loading_run.png") &&
              namedAs(STARS_PICTURE, "ui_loading_icon_stars.png") &&
              namedAs(TALL_PAGE_PICTURE, "ui_loading_text_blank.png") &&
              namedAs(SHORT_PAGE_PICTURE, "ui_loading_text_blank_short.png") &&
              namedAs(FIRST_UNLOCKABLE_PICTURE, "unlockable_01.png"));

// The files named for the asset registry, in the order of their constants and not of their rows.
// Since the game gets at these through the registry, a shifted row would otherwise show up only as
// a wrong skin or backdrop on screen. The check guards the constants the content tool writes with;
// a registry file made before a change of rows still holds the old ids and has to be written
// again.
static_assert(namedAs(BOSS_TEXTURE, "texture_boss_runner.m3g") &&
              namedAs(VESSA_DUSK_TEXTURE, "texture_vessa_dusk.m3g") &&
              namedAs(VESSA_INTERIOR_TEXTURE, "texture_vessa_gen_interior.m3g") &&
              namedAs(VESSA_GHOST_TEXTURE, "texture_vessa_ghost.m3g") &&
              namedAs(VESSA_JAIL_TEXTURE, "texture_vessa_jail.m3g") &&
              namedAs(VESSA_MIDDAY_TEXTURE, "texture_vessa_midday.m3g") &&
              namedAs(VESSA_NIGHT_TEXTURE, "texture_vessa_night.m3g") &&
              namedAs(VESSA_UNDERGROUND_TEXTURE, "texture_vessa_underground.m3g") &&
              namedAs(POLICE_RIOT_TEXTURE, "texture_police_riot.m3g") &&
              namedAs(POLICE_TEXTURE, "texture_policelight.m3g") &&
              namedAs(RIVAL_TEXTURE, "texture_Runner.m3g") &&
              namedAs(UI_LOADING_FILE, "ui_loading.m3g") &&
              namedAs(UI_LOADING_SHORT_FILE, "ui_loading_short.m3g") &&
              namedAs(CITY_TEXTURE, "texture_ui_city.m3g") &&
              namedAs(BORDER_TEXTURE, "texture_ui_loading_border.m3g") &&
              namedAs(BORDER_BLUE_TEXTURE, "texture_ui_loading_border_blue.m3g") &&
              namedAs(BORDER_RED_TEXTURE, "texture_ui_loading_border_red.m3g") &&
              namedAs(REFLECTION_DUSK_TEXTURE, "texture_reflection_dusk.m3g") &&
              namedAs(REFLECTION_MIDDAY_TEXTURE, "texture_reflection_midday.m3g") &&
              namedAs(REFLECTION_NIGHT_TEXTURE, "texture_reflection_night.m3g") &&
              namedAs(NIGHT_BACKDROP_TEXTURE, "texture_map_bg_backdrop_night.m3g") &&
              namedAs(DUSK_BACKDROP_TEXTURE, "texture_map_bg_backdrop_dusk.m3g") &&
              namedAs(DUSK_BUILDINGS_TEXTURE, "texture_map_buildings_dusk.m3g") &&
              namedAs(DUSK_OBJECTS_TEXTURE, "texture_map_objects_dusk.m3g") &&
              namedAs(BULLET_EFFECT_TEXTURE, "texture_bullet_effect.m3g") &&
              namedAs(PARTICLES_TEXTURE, "texture_fx_particles.m3g"));

}  // namespace resources
