#!/usr/bin/env python3
"""Writes the frog art: the tray heads (one per mood, in the small subset the head reader
understands: shapes inside a mask, "#fff" adds, anything else cuts, white circles after a cut
are the pupils) and the eight mascot pictures as full-colour SVGs. The mascot PNGs are rendered
from these by the quelp_render_art tool (see resources/Frog/README.md)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# ---- tray heads, 120 x 84 ------------------------------------------------------------------
HEAD = ('<ellipse cx="60" cy="52" rx="54" ry="31" fill="#fff"/>'
        '<circle cx="31" cy="27" r="21" fill="#fff"/>'
        '<circle cx="89" cy="27" r="21" fill="#fff"/>')

def open_eyes(r=13.5, pupil=6.5, dy=1):
    return (f'<circle cx="31" cy="27" r="{r}" fill="#000"/>'
            f'<circle cx="89" cy="27" r="{r}" fill="#000"/>'
            f'<circle cx="33" cy="{27+dy}" r="{pupil}" fill="#fff"/>'
            f'<circle cx="91" cy="{27+dy}" r="{pupil}" fill="#fff"/>')

def line(d, w=6):
    return f'<path d="{d}" stroke="#000" stroke-width="{w}" fill="none"/>'

HEADS = {
    'sleepy': HEAD + line('M17 28 Q31 38 45 28') + line('M75 28 Q89 38 103 28')
              + line('M46 62 Q60 68 74 62', 5),
    'working': HEAD + open_eyes() + line('M42 62 L78 62', 5.5),
    'finished': HEAD + open_eyes() + line('M30 55 Q60 78 90 55', 6.5),
    'needs-you': HEAD + open_eyes(15, 7.5, 0) + '<ellipse cx="60" cy="61" rx="11" ry="9" fill="#000"/>',
    'careful': HEAD + open_eyes(13.5, 6.5, 2) + line('M38 63 Q49 55 60 63 Q71 71 82 63', 5.5),
    'stop': HEAD + open_eyes(13.5, 6.5, 0) + line('M38 68 Q60 54 82 68', 6),
}

def head_svg(body):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="84" viewBox="0 0 120 84">'
            f'<mask id="head">{body}</mask>'
            '<rect width="120" height="84" fill="#000" mask="url(#head)"/></svg>\n')

# ---- mascot pictures, 256 x 256, the frog sits on the line y = 226 ------------------------
GREEN, DARK, BELLY, LINE = '#5DBB63', '#2F7D3A', '#D7F0C2', '#1F4D26'

def frog(eyes, mouth, arms='', extra='', behind='', cheeks=True, pupils=(0, 0)):
    px, py = pupils
    s = [behind]
    # back feet and body
    s.append(f'<ellipse cx="78" cy="218" rx="34" ry="12" fill="{DARK}"/>'
             f'<ellipse cx="178" cy="218" rx="34" ry="12" fill="{DARK}"/>')
    s.append(f'<ellipse cx="128" cy="176" rx="70" ry="52" fill="{GREEN}" stroke="{LINE}" stroke-width="4"/>'
             f'<ellipse cx="128" cy="186" rx="44" ry="34" fill="{BELLY}"/>')
    # front feet
    s.append(f'<ellipse cx="100" cy="224" rx="17" ry="7" fill="{GREEN}" stroke="{LINE}" stroke-width="3"/>'
             f'<ellipse cx="156" cy="224" rx="17" ry="7" fill="{GREEN}" stroke="{LINE}" stroke-width="3"/>')
    # head and eye bumps
    s.append(f'<circle cx="86" cy="74" r="30" fill="{GREEN}" stroke="{LINE}" stroke-width="4"/>'
             f'<circle cx="170" cy="74" r="30" fill="{GREEN}" stroke="{LINE}" stroke-width="4"/>'
             f'<ellipse cx="128" cy="112" rx="80" ry="50" fill="{GREEN}" stroke="{LINE}" stroke-width="4"/>'
             f'<ellipse cx="128" cy="100" rx="74" ry="40" fill="{GREEN}"/>'
             f'<circle cx="86" cy="74" r="26" fill="{GREEN}"/><circle cx="170" cy="74" r="26" fill="{GREEN}"/>')
    if eyes == 'open':
        s.append('<circle cx="86" cy="74" r="19" fill="#fff"/><circle cx="170" cy="74" r="19" fill="#fff"/>'
                 f'<circle cx="{88+px}" cy="{76+py}" r="10" fill="#1B1B1B"/><circle cx="{172+px}" cy="{76+py}" r="10" fill="#1B1B1B"/>'
                 f'<circle cx="{92+px}" cy="{72+py}" r="3.5" fill="#fff"/><circle cx="{176+px}" cy="{72+py}" r="3.5" fill="#fff"/>')
    elif eyes == 'wide':
        s.append('<circle cx="86" cy="74" r="21" fill="#fff"/><circle cx="170" cy="74" r="21" fill="#fff"/>'
                 f'<circle cx="{86+px}" cy="{74+py}" r="12" fill="#1B1B1B"/><circle cx="{170+px}" cy="{74+py}" r="12" fill="#1B1B1B"/>'
                 f'<circle cx="{91+px}" cy="{69+py}" r="4" fill="#fff"/><circle cx="{175+px}" cy="{69+py}" r="4" fill="#fff"/>')
    elif eyes == 'closed':
        s.append(f'<path d="M70 78 Q86 90 102 78" stroke="{LINE}" stroke-width="5" fill="none" stroke-linecap="round"/>'
                 f'<path d="M154 78 Q170 90 186 78" stroke="{LINE}" stroke-width="5" fill="none" stroke-linecap="round"/>')
    elif eyes == 'happy':
        s.append(f'<path d="M70 82 Q86 62 102 82" stroke="{LINE}" stroke-width="5" fill="none" stroke-linecap="round"/>'
                 f'<path d="M154 82 Q170 62 186 82" stroke="{LINE}" stroke-width="5" fill="none" stroke-linecap="round"/>')
    if cheeks:
        s.append('<ellipse cx="72" cy="118" rx="11" ry="7" fill="#F29CA3" opacity="0.75"/>'
                 '<ellipse cx="184" cy="118" rx="11" ry="7" fill="#F29CA3" opacity="0.75"/>')
    s.append(mouth)
    s.append(arms)
    s.append(extra)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">'
            + ''.join(s) + '</svg>\n')

def stroke(d, w=5, c=LINE):
    return f'<path d="{d}" stroke="{c}" stroke-width="{w}" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'

def arm(d):
    return (f'<path d="{d}" stroke="{LINE}" stroke-width="17" fill="none" stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" stroke="{GREEN}" stroke-width="10" fill="none" stroke-linecap="round" stroke-linejoin="round"/>')

def hand(x, y, r=9):
    return f'<circle cx="{x}" cy="{y}" r="{r}" fill="{GREEN}" stroke="{LINE}" stroke-width="3.5"/>'

SMILE = stroke('M96 118 Q128 142 160 118')
BIG_SMILE = (f'<path d="M92 114 Q128 156 164 114 Z" fill="#8E2F3C" stroke="{LINE}" stroke-width="4.5" stroke-linejoin="round"/>'
             '<path d="M110 134 Q128 146 146 134 Q128 128 110 134 Z" fill="#F28B95"/>')
O_MOUTH = f'<ellipse cx="128" cy="124" rx="11" ry="10" fill="#8E2F3C" stroke="{LINE}" stroke-width="4"/>'

def zee(x, y, k):
    return stroke(f'M{x} {y} L{x+k} {y} L{x} {y+k} L{x+k} {y+k}', 3.5 * k / 14, '#6B7F99')

def star(x, y, r, c='#F6C343'):
    return (f'<path d="M{x} {y-r} Q{x} {y} {x+r} {y} Q{x} {y} {x} {y+r} Q{x} {y} {x-r} {y} Q{x} {y} {x} {y-r} Z" '
            f'fill="{c}"/>')

def note(x, y):
    return (f'<ellipse cx="{x}" cy="{y}" rx="7" ry="5.5" fill="#5B6CC9" transform="rotate(-20 {x} {y})"/>'
            + stroke(f'M{x+6} {y-2} L{x+6} {y-28} Q{x+14} {y-22} {x+18} {y-16}', 3.5, '#5B6CC9'))

PICTURES = {
    'sleepy': frog('closed', stroke('M116 124 Q128 130 140 124', 4.5),
                   extra=zee(196, 30, 14) + zee(218, 8, 10) + zee(178, 50, 9)),
    'thinking': frog('open', stroke('M108 124 Q122 120 140 126', 4.5), pupils=(5, -7),
                     arms=arm('M166 196 Q190 168 162 140') + hand(160, 136, 10),
                     extra='<circle cx="214" cy="40" r="13" fill="#E3E8EF" stroke="#9AA6B5" stroke-width="3"/>'
                           '<circle cx="196" cy="22" r="7" fill="#E3E8EF" stroke="#9AA6B5" stroke-width="2.5"/>'
                           + stroke('M208 36 Q214 28 220 36 Q220 42 214 44 L214 48', 3, '#6B7F99')),
    'success': frog('happy', BIG_SMILE,
                    arms=arm('M72 160 Q44 130 40 96') + hand(40, 92) + arm('M184 160 Q212 130 216 96') + hand(216, 92),
                    extra=star(30, 40, 13) + star(226, 44, 11) + star(128, 20, 9, '#7CC9F0')),
    'careful': frog('open', stroke('M106 126 Q117 118 128 126 Q139 134 150 126', 4.5), pupils=(0, 2),
                    arms=arm('M184 170 Q206 150 200 120') + hand(200, 114, 11),
                    extra=stroke('M64 44 Q84 38 104 46', 4.5) + stroke('M152 46 Q172 38 192 44', 4.5)),
    'stop': frog('open', stroke('M104 130 Q128 118 152 130', 5),
                 arms=arm('M176 198 Q204 196 208 176'),
                 extra='<path d="M202 112 L226 112 L244 130 L244 154 L226 172 L202 172 L184 154 L184 130 Z" '
                       'fill="#E0463E" stroke="#FFFFFF" stroke-width="4"/>'
                       '<rect x="195" y="137" width="38" height="10" rx="3" fill="#fff"/>'
                       + stroke('M60 46 L102 56', 5) + stroke('M154 56 L196 46', 5)),
    'hey-you': frog('wide', O_MOUTH,
                    arms=arm('M186 168 Q214 140 210 96') + hand(210, 90, 11),
                    extra=stroke('M226 70 Q236 82 232 98', 3.5, '#9AA6B5') + stroke('M236 60 Q250 80 244 104', 3.5, '#9AA6B5')),
    'fly-catcher': frog('open', f'<path d="M110 122 Q128 136 146 122" fill="#8E2F3C" stroke="{LINE}" stroke-width="4"/>',
                        pupils=(7, -6),
                        extra=stroke('M132 128 Q182 104 204 54', 8, '#E8707E')
                              + '<circle cx="204" cy="54" r="7" fill="#E8707E"/>'
                              + '<ellipse cx="212" cy="40" rx="9" ry="6" fill="#333"/>'
                              + '<ellipse cx="206" cy="30" rx="8" ry="5" fill="#CFE8FF" stroke="#7A95B0" stroke-width="1.5" transform="rotate(-30 206 30)"/>'
                              + '<ellipse cx="220" cy="31" rx="8" ry="5" fill="#CFE8FF" stroke="#7A95B0" stroke-width="1.5" transform="rotate(30 220 31)"/>'),
    'happy-dance': frog('happy', BIG_SMILE,
                        arms=arm('M72 160 Q46 150 34 126') + hand(32, 120) + arm('M184 160 Q214 152 224 128') + hand(226, 122),
                        extra=note(34, 70) + note(210, 56)),
}

def main():
    for mood, body in HEADS.items():
        with open(os.path.join(HERE, 'menubar', f'quelp-menubar-{mood}.svg'), 'w') as f:
            f.write(head_svg(body))
    for name, svg in PICTURES.items():
        with open(os.path.join(HERE, 'art', f'{name}.svg'), 'w') as f:
            f.write(svg)

if __name__ == '__main__':
    main()
