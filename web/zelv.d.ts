// Types for zelv.js.

/** "running": ZelvListener answered /ping. "blocked": the browser refused the request for
 *  lack of local-network permission (or is still asking the player). "not-running":
 *  nothing answered. */
export type State = 'running' | 'blocked' | 'not-running';

/** The browser's answer for loopback access; "unsupported" where it has no such permission. */
export type Permission = 'granted' | 'denied' | 'prompt' | 'unsupported';

export interface Detection {
  state: State;
  permission: Permission;
}

/** A join; empty values are left out, and only game is required. */
export interface JoinParams {
  host?: string;
  port?: string | number;
  core?: string;
  game: string;
  /** The CRC32 of the host's content, 8 hex digits. */
  crc?: string;
  relay?: string;
  session?: string;
  password?: string;
  nickname?: string;
}

/** A room's fields as RetroArch's lobby server lists them. roomJoin reads ip, port,
 *  game_name, game_crc, core_name, host_method and the mitm_ fields. */
export interface LobbyRoomFields {
  id?: number;
  username?: string;
  /** The host's country, two letters. */
  country?: string;
  /** The host's content file name without its last extension. */
  game_name: string;
  /** 8 upper-case hex digits; "00000000" for content without one. */
  game_crc?: string;
  /** The core's display name from its info file ("Gambatte", "Beetle PSX HW"). */
  core_name?: string;
  core_version?: string;
  subsystem_name?: string;
  retroarch_version?: string;
  frontend?: string;
  ip?: string;
  port?: number;
  mitm_ip?: string;
  mitm_port?: number;
  mitm_session?: string;
  /** 0 unknown, 1 manual, 2 UPnP, 3 relay (the mitm_ fields then say where to connect). */
  host_method?: 0 | 1 | 2 | 3;
  has_password?: boolean;
  has_spectate_password?: boolean;
  connectable?: boolean;
  is_retroarch?: boolean;
  /** ISO 8601 times. */
  created?: string;
  updated?: string;
}

/** One entry of the lobby's list, a JSON array of these. */
export interface LobbyRoom {
  fields: LobbyRoomFields;
}

export interface JoinResult extends Detection {
  /** True only for 200 "Launcher started.": kovrin.exe was started. */
  ok: boolean;
  /** The HTTP status; 0 when no reply came. */
  status: number;
  /** The reply's body: "Launcher started." or "Failed to start launcher."; empty without a reply. */
  text: string;
}

export const LISTENER: 'http://127.0.0.1:8080';

export function detect(options?: { timeoutMs?: number }): Promise<Detection>;

/** The exact join URL; throws a TypeError for an unknown key or a missing game. */
export function joinUrl(params: JoinParams): string;

/** The join for a lobby room (the entry or its fields alone); throws a TypeError naming a
 *  field that is missing or unusable, or an unknown option. */
export function roomJoin(room: LobbyRoom | LobbyRoomFields,
  options?: { nickname?: string; password?: string }): JoinParams;

export function join(params: JoinParams, options?: { timeoutMs?: number }): Promise<JoinResult>;

/** Calls onChange whenever the permission changes; resolves to the permission now. */
export function watchPermission(onChange: (permission: Permission) => void): Promise<Permission>;
